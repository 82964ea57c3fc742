// The sign-in, recovery and signed-in shell screens: the real QML over the
// real state machines, against the stand-in.
#include "app_rig.h"
#include "core/idle/idle_prompt_config.h"
#include "core/logging/log_file.h"
#include "core/network/attendance_api_config.h"
#include "core/network/network_status_reporter.h"
#include "core/settings/testing_server_flag.h"
#include "presentation/app_navigator.h"
#include "presentation/blocs/attendance_bloc.h"
#include "presentation/blocs/auth_cubit.h"
#include "standin_suite.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSignalSpy>

#include <mutex>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::AppRig;
using testing::UiDriver;

class AuthScreensTest : public testing::StandinSuite {
 protected:
  // Fills the three fields and presses "Sign In".
  static void signIn(UiDriver& ui, const QString& email, const QString& password, const QString& code) {
    ui.paste("loginEmailInput", email);
    ui.paste("loginPasswordInput", password);
    ui.paste("loginServiceCodeInput", code);
    ui.click("signInButton");
  }
  // The login screen in its layout, ready for input.
  static void awaitLogin(AppRig& app) {
    ASSERT_TRUE(UiDriver::waitFor([&] { return app.ui.shown("loginScreen") && app.windowSize() == QSize(600, 560); }));
    UiDriver::waitFor([&] { return false; }, 50);  // the layout settles
  }
};

TEST_F(AuthScreensTest, FieldsAreCheckedOnlyOnSubmitAndARefusalShowsEveryTime) {
  AppRig app(*standin, {});
  auto& ui = app.ui;
  awaitLogin(app);

  ui.type("loginEmailInput", "x");
  ui.paste("loginEmailInput", "");
  EXPECT_FALSE(ui.shown("loginEmailError")) << "nothing is checked while typing";

  ui.click("signInButton");
  for (const char* name : {"loginEmailError", "loginPasswordError", "loginServiceCodeError"}) {
    EXPECT_TRUE(ui.shown(name)) << name;
    EXPECT_EQ(ui.text(name), "Required") << name;
  }

  // Blanks count for the password, not for the other two.
  ui.paste("loginEmailInput", "   ");
  ui.paste("loginPasswordInput", "   ");
  ui.paste("loginServiceCodeInput", "DEMO");
  ui.click("signInButton");
  EXPECT_TRUE(ui.shown("loginEmailError"));
  EXPECT_FALSE(ui.shown("loginPasswordError"));
  EXPECT_FALSE(ui.shown("loginServiceCodeError"));

  QSignalSpy failures(app.scope->auth(), &AuthCubit::loginFailed);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    signIn(ui, "demo@corvantix.test", "wrong-password", "DEMO");
    ASSERT_TRUE(UiDriver::waitFor([&] { return failures.size() == attempt; })) << attempt;
    EXPECT_TRUE(UiDriver::waitFor([&] { return ui.shown("messageBar"); }));
    EXPECT_EQ(ui.text("messageBarText"), "Invalid credentials");
    EXPECT_EQ(ui.text("loginPasswordInput"), "wrong-password") << "the form stays filled";
    ui.click("messageBarText");  // dismissed, so the second attempt must show it again
    ASSERT_TRUE(UiDriver::waitFor([&] { return !ui.shown("messageBar"); }));
  }
}

TEST_F(AuthScreensTest, ASlowSignInShowsTheSpinnerAndASecondClickSendsNothing) {
  AppRig app(*standin, {});
  auto& ui = app.ui;
  awaitLogin(app);
  standin->control({{"delay_ms", 800}});
  const int before = requests("POST", "auth/login");
  signIn(ui, "  demo@corvantix.test ", "Demo-Pass1!", " DEMO ");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("signInButtonSpinner"); }));
  EXPECT_FALSE(ui.item("signInButton")->isEnabled());
  ui.click("signInButton");
  ui.key(Qt::Key_Return);
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("homeShell"); }, 10000));
  standin->control({{"delay_ms", 0}});
  EXPECT_EQ(requests("POST", "auth/login") - before, 1);
  // The trimmed service code is what is stored.
  EXPECT_EQ(app.preferences->getString("attendance_service_code"), QStringLiteral("DEMO"));
}

TEST_F(AuthScreensTest, UnicodeQuotesAndVeryLongInputGoOutExactlyAndComeBackAsTheRefusal) {
  AppRig app(*standin, {});
  auto& ui = app.ui;
  awaitLogin(app);
  QSignalSpy failures(app.scope->auth(), &AuthCubit::loginFailed);
  const QString longName = QString(10000, QLatin1Char('a')) + QStringLiteral("@corvantix.test");
  signIn(ui, longName, QStringLiteral("q\"uo'te\\back\\slash"), QStringLiteral("D\u00c9MO\U0001F600"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return failures.size() == 1; }, 10000));
  // The stand-in knows no such service code.
  EXPECT_FALSE(failures.at(0).at(0).toString().isEmpty());
  EXPECT_EQ(ui.text("loginEmailInput").size(), longName.size()) << "never cut";
  EXPECT_TRUE(ui.shown("loginScreen"));
}

TEST_F(AuthScreensTest, SignedInShellSizesTheWindowPerTabAndLogsOutThroughTheConfirmation) {
  AppRig app(*standin, {});
  auto& ui = app.ui;
  awaitLogin(app);
  signIn(ui, "demo@corvantix.test", "Demo-Pass1!", "DEMO");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("homeShell"); }, 10000));
  EXPECT_TRUE(UiDriver::waitFor([&] { return app.windowSize() == QSize(500, 392); })) << "compact dashboard";
  for (const char* tab : {"navAttendance", "navActivity", "navShots", "navPermissions", "navLogout"}) {
    EXPECT_TRUE(ui.shown(tab)) << tab;
  }
  EXPECT_EQ(ui.text("sideNavVersion"), QString());  // the test binary has no package version

  const struct {
    const char* tab;
    QSize size;
    const char* panel;
  } tabs[] = {{"navActivity", {600, 560}, "activityTab"},
              {"navShots", {600, 560}, "shotsTab"},
              {"navPermissions", {600, 560}, "permissionsTab"},
              {"navAttendance", {500, 392}, "attendanceTab"}};
  for (const auto& t : tabs) {
    ASSERT_TRUE(ui.click(t.tab)) << t.tab;
    EXPECT_TRUE(UiDriver::waitFor([&] { return app.windowSize() == t.size; })) << t.tab;
    EXPECT_TRUE(ui.shown(t.panel)) << t.panel;
  }

  // "Cancel" keeps the user signed in.
  ui.click("navLogout");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("logoutConfirmDialog"); }));
  ui.click("logoutCancel");
  ASSERT_TRUE(UiDriver::waitFor([&] { return !ui.exists("logoutConfirmDialog"); }));
  EXPECT_TRUE(ui.shown("homeShell"));

  ui.click("navLogout");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("logoutConfirmDialog"); }));
  ui.click("logoutConfirm");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("loginScreen"); }));
  EXPECT_TRUE(UiDriver::waitFor([&] { return app.windowSize() == QSize(600, 560); }));
  EXPECT_EQ(AppNavigator::instance().depth(), 0) << "the progress dialog is gone";
  EXPECT_TRUE(app.credentials->secrets.empty()) << "the token is gone";
  EXPECT_EQ(ui.text("loginEmailInput"), QString()) << "a new form after sign-out";
}

TEST_F(AuthScreensTest, AStoredLoginOpensTheShellAndSignOutWithADialogOpenClosesItAndResets) {
  AppRig app(*standin, {.signedIn = true});
  auto& ui = app.ui;
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("homeShell"); }));
  EXPECT_FALSE(ui.exists("loginScreen")) << "never passes the login screen";
  AttendanceBloc* attendance = app.scope->attendance();
  ASSERT_TRUE(UiDriver::waitFor([&] { return attendance->state().model.has_value(); }, 10000))
      << "the shell started the attendance day";

  ui.click("navLogout");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("logoutConfirmDialog"); }));
  // Signed out from elsewhere (a refused token, another window) while the dialog is open.
  testing::runToCompletion(app.scope->auth()->logout());
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("loginScreen"); }));
  EXPECT_TRUE(UiDriver::waitFor([&] { return !ui.exists("logoutConfirmDialog"); }));
  EXPECT_EQ(AppNavigator::instance().depth(), 0);
  EXPECT_TRUE(UiDriver::waitFor([&] { return !attendance->state().model.has_value(); })) << "attendance was reset";
}

TEST_F(AuthScreensTest, MinimizeFollowsTheMiniTrackerModeAndReconnectionReloadsOnce) {
  AppRig app(*standin, {.signedIn = true});
  auto& ui = app.ui;
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("homeShell") && app.windowSize() == QSize(500, 392); }));

  // Mode "visible" (the default): the window becomes the floating strip, and
  // a dialog open in the main window closes with the change of mode.
  ui.click("navLogout");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("logoutConfirmDialog"); }));
  app.scope->appWindow()->requestFloatingOverlay();
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("floatingTrackerShell"); }));
  EXPECT_TRUE(UiDriver::waitFor([&] { return app.windowSize() == QSize(240, 48); }));
  EXPECT_TRUE(UiDriver::waitFor([&] { return !ui.exists("logoutConfirmDialog"); }));
  EXPECT_EQ(AppNavigator::instance().depth(), 0);
  testing::runToCompletion(app.scope->appWindow()->restoreDashboard());
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("homeShell") && app.windowSize() == QSize(500, 392); }));
  EXPECT_EQ(ui.item("homeShell")->property("controller").value<QObject*>()->property("selectedTab").toInt(), 0)
      << "a new main window starts at Attendance";

  // Mode "hidden" with no tray to hide into: minimised, still reachable.
  testing::runToCompletion(app.scope->settings()->setMiniTrackerMode(MiniTrackerMode::hidden));
  ui.click("titleBarMinimize");
  EXPECT_TRUE(UiDriver::waitFor([&] { return app.window.windowStates() & Qt::WindowMinimized; }));
  EXPECT_TRUE(ui.shown("homeShell"));
  app.window.showNormal();

  // Back online: one attendance refresh; the Shots screen reloads only while shown.
  QObject* shell = ui.item("homeShell")->property("controller").value<QObject*>();
  QSignalSpy shotReloads(shell, SIGNAL(shotsReloadRequested()));
  const auto homeLoads = [] { return requests("GET", "home"); };
  for (const bool onShots : {false, true}) {
    if (onShots) ui.click("navShots");
    UiDriver::wait(300);
    const int before = homeLoads();
    shotReloads.clear();
    NetworkStatusReporter::instance().reportUnreachable();
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("offlineChip"); }));
    NetworkStatusReporter::instance().reportReachable();
    ASSERT_TRUE(UiDriver::waitFor([&] { return !ui.shown("offlineChip"); }));
    EXPECT_TRUE(UiDriver::waitFor([&] { return homeLoads() == before + 1; })) << "one attendance refresh";
    UiDriver::wait(300);
    EXPECT_EQ(homeLoads(), before + 1);
    EXPECT_EQ(shotReloads.size(), onShots ? 1 : 0) << onShots;
  }
}

TEST_F(AuthScreensTest, APressAnywhereDropsTheHoldOnTopAfterAResume) {
  AppRig app(*standin, {.signedIn = true});
  auto& ui = app.ui;
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("homeShell") && app.windowSize() == QSize(500, 392); }));
  testing::runToCompletion(app.scope->appWindow()->surfaceAfterSystemResume());
  EXPECT_TRUE(app.window.flags() & Qt::WindowStaysOnTopHint);
  QSignalSpy tabs(ui.item("homeShell")->property("controller").value<QObject*>(), SIGNAL(selectedTabChanged()));
  ui.click("navActivity");
  EXPECT_TRUE(UiDriver::waitFor([&] { return !(app.window.flags() & Qt::WindowStaysOnTopHint); }));
  EXPECT_EQ(tabs.size(), 1) << "the press still reached the tab";
}

TEST_F(AuthScreensTest, TheEnvironmentMenuOpensForTheGestureAndTestingShortensIdleAtOnce) {
  AppRig app(*standin, {});
  auto& ui = app.ui;
  awaitLogin(app);
  setTestingServerFlag(false);
  for (int i = 0; i < 4; ++i) ui.click("brandLogo");
  EXPECT_FALSE(ui.exists("serverMenu")) << "taps alone open nothing";
  ui.press("brandLogo", 900);
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("serverMenu"); }));
  ui.click("server_testing");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.text("messageBarText") == QStringLiteral("Server: testing"); }));
  EXPECT_TRUE(isTestingServerFlagSet());
  EXPECT_EQ(IdlePromptConfig::idleThreshold(), std::chrono::seconds(15));
  EXPECT_EQ(app.preferences->getString("attendance_api_base_url"), AttendanceApiConfig::testingBaseUrl());
  setTestingServerFlag(false);
}

TEST_F(AuthScreensTest, RecoveryRunsAgainstTheStandinAndHandsTheAccountBack) {
  AppRig app(*standin, {});
  auto& ui = app.ui;
  awaitLogin(app);
  ui.paste("loginEmailInput", "  sam@corvantix.test ");
  ui.paste("loginPasswordInput", "typed");
  ui.click("forgotPasswordLink");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("forgotPasswordScreen"); }));
  EXPECT_EQ(ui.text("recoveryTitle"), "Forgot Password");
  EXPECT_EQ(ui.text("recoveryEmailInput"), "sam@corvantix.test");
  ui.paste("recoveryServiceCodeInput", "DEMO");
  ui.click("recoveryNext");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.text("recoveryTitle") == "Verification code"; }, 10000));
  EXPECT_EQ(ui.text("recoverySubtitle"), "Please enter a 6-digit code sent to sam@corvantix.test");
  EXPECT_EQ(ui.text("recoveryResend"), "Resend the code in 59s");

  const QString code = standin->lastRecoveryCode();
  ASSERT_EQ(code.size(), 6);
  ui.paste("otpInput", QStringLiteral("ab") + code.left(2) + QStringLiteral("-") + code.mid(2, 2));
  EXPECT_EQ(ui.text("otpInput"), code.left(4)) << "digits only";
  EXPECT_FALSE(ui.item("recoveryVerify")->isEnabled());
  ui.paste("otpInput", code + QStringLiteral("999999"));
  EXPECT_EQ(ui.text("otpInput"), code) << "at most six";
  EXPECT_TRUE(ui.item("recoveryVerify")->isEnabled());
  ui.click("recoveryVerify");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.text("recoveryTitle") == "Reset Password"; }, 10000))
      << ui.text("messageBarText").toStdString();

  // A password without a special character: four checks and one cross.
  ui.paste("recoveryNewPasswordInput", "Sam-Pass2");
  ui.paste("recoveryNewPasswordInput", "SamPass22");
  ASSERT_TRUE(ui.shown("passwordRequirements"));
  ui.paste("recoveryConfirmationInput", "SamPass22");
  ui.submit("recoveryConfirmationInput");
  EXPECT_EQ(ui.text("recoveryNewPasswordError"), "Password error");
  ui.paste("recoveryNewPasswordInput", "Sam-Pass2!");
  EXPECT_FALSE(ui.shown("passwordRequirements"));
  ui.submit("recoveryConfirmationInput");
  EXPECT_EQ(ui.text("recoveryConfirmationError"), "Password not match");
  ui.paste("recoveryConfirmationInput", "Sam-Pass2!");
  ui.submit("recoveryConfirmationInput");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("recoveryReturn"); }, 10000));
  EXPECT_FALSE(ui.shown("recoveryBack")) << "no way back from the confirmation";
  ui.click("recoveryReturn");

  ASSERT_TRUE(UiDriver::waitFor([&] { return !ui.exists("forgotPasswordScreen"); }));
  EXPECT_EQ(ui.text("loginEmailInput"), "sam@corvantix.test");
  EXPECT_EQ(ui.text("loginServiceCodeInput"), "DEMO");
  EXPECT_EQ(ui.text("loginPasswordInput"), "typed") << "the password is left as it was";

  // The new password signs in.
  signIn(ui, "sam@corvantix.test", "Sam-Pass2!", "DEMO");
  EXPECT_TRUE(UiDriver::waitFor([&] { return ui.shown("homeShell"); }, 10000));
}

TEST_F(AuthScreensTest, RecoveryRefusalsShowAndGoingBackDropsTheCode) {
  AppRig app(*standin, {});
  auto& ui = app.ui;
  awaitLogin(app);
  ui.click("forgotPasswordLink");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("forgotPasswordScreen"); }));
  ui.click("recoveryNext");
  EXPECT_EQ(ui.text("recoveryEmailError"), "Required");
  ui.paste("recoveryEmailInput", "nobody@corvantix.test");
  ui.paste("recoveryServiceCodeInput", "DEMO");
  ui.click("recoveryNext");
  ASSERT_TRUE(UiDriver::waitFor(
      [&] { return ui.text("messageBarText") == QStringLiteral("We can't find a user with that email address."); },
      10000))
      << ui.text("messageBarText").toStdString();
  EXPECT_EQ(ui.text("recoveryTitle"), "Forgot Password");

  ui.paste("recoveryEmailInput", "demo@corvantix.test");
  ui.click("recoveryNext");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.text("recoveryTitle") == "Verification code"; }, 10000));
  ui.paste("otpInput", "000000");
  ui.click("recoveryVerify");
  ASSERT_TRUE(
      UiDriver::waitFor([&] { return ui.text("messageBarText") == QStringLiteral("The code is invalid."); }, 10000));
  ui.paste("otpInput", standin->lastRecoveryCode());
  ui.click("recoveryVerify");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.text("recoveryTitle") == "Reset Password"; }, 10000));
  ui.click("recoveryBack");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui.text("recoveryTitle") == "Verification code"; }));
  EXPECT_EQ(ui.text("otpInput"), QString()) << "the code field is emptied";
  EXPECT_EQ(ui.text("recoveryResend"), "Resend the code");
  EXPECT_TRUE(ui.item("recoveryResend")->isEnabled());
  ui.click("recoveryBack");
  ui.click("recoveryBack");
  ASSERT_TRUE(UiDriver::waitFor([&] { return !ui.exists("forgotPasswordScreen"); }));
  EXPECT_EQ(ui.text("loginEmailInput"), QString()) << "closing without the confirmation returns nothing";
  EXPECT_EQ(app.scope->forgotPassword()->state().step, ForgotPasswordStep::request) << "the page reset the flow";
}

// Every log line at debug level, captured while the rig runs.
class LogCapture {
 public:
  LogCapture() {
    lines().clear();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
      const std::lock_guard lock(mutex());
      lines().push_back(QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + message);
    });
  }
  ~LogCapture() {
    qInstallMessageHandler(previous_);
    QLoggingCategory::setFilterRules(QString());
  }
  [[nodiscard]] QStringList taken() const {
    const std::lock_guard lock(mutex());
    return lines();
  }

 private:
  static QStringList& lines() {
    static QStringList all;
    return all;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  QtMessageHandler previous_ = nullptr;
};

// A stand-in of its own: the recovery changes the demo user's password.
class SecretsTest : public AuthScreensTest {};

TEST_F(SecretsTest, NoPasswordTokenOrRecoveryCodeIsLoggedOrWrittenAnywhere) {
  LogCapture log;
  QStringList secrets;
  QStringList tokens;
  {
    AppRig app(*standin, {.preferencesOnDisk = true});
    // The support log, in the rig's folder so that the search below reads it.
    const QString logFolder = app.dir.filePath(QStringLiteral("state/log"));
    ASSERT_TRUE(LogFile::install(logFolder));
    struct Uninstall {
      ~Uninstall() { LogFile::uninstall(); }
    } uninstall;
    auto& ui = app.ui;
    const auto signInAndWork = [&](const QString& password) {
      signIn(ui, "demo@corvantix.test", password, "DEMO");
      ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("homeShell"); }, 10000));
      ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("clockInButton") || ui.shown("clockOutButton"); }, 10000));
      tokens << app.credentials->secrets.at(QStringLiteral("access_token"));
      if (ui.shown("clockInButton")) ui.click("clockInButton");
      ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("clockOutButton"); }, 10000));
      UiDriver::wait(2500);  // tracked seconds reach the database
      ui.click("navLogout");
      ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("logoutConfirmDialog"); }));
      ui.click("logoutConfirm");
      ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("loginScreen"); }, 10000));
      EXPECT_TRUE(app.credentials->secrets.empty()) << "the token is gone from the credential store";
      UiDriver::wait(200);
    };
    awaitLogin(app);
    signInAndWork(QStringLiteral("Demo-Pass1!"));

    ui.paste("loginEmailInput", "demo@corvantix.test");
    ui.click("forgotPasswordLink");
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("forgotPasswordScreen"); }));
    ui.paste("recoveryServiceCodeInput", "DEMO");
    ui.click("recoveryNext");
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui.text("recoveryTitle") == "Verification code"; }, 10000));
    const QString code = standin->lastRecoveryCode();
    ASSERT_EQ(code.size(), 6);
    ui.paste("otpInput", code);
    ui.click("recoveryVerify");
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui.text("recoveryTitle") == "Reset Password"; }, 10000));
    ui.paste("recoveryNewPasswordInput", "Demo-Pass2!");
    ui.paste("recoveryConfirmationInput", "Demo-Pass2!");
    ui.submit("recoveryConfirmationInput");
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("recoveryReturn"); }, 10000));
    ui.click("recoveryReturn");
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui.shown("loginScreen"); }));
    signInAndWork(QStringLiteral("Demo-Pass2!"));

    ASSERT_EQ(tokens.size(), 2);
    ASSERT_FALSE(tokens[0].isEmpty());
    secrets << QStringLiteral("Demo-Pass1!") << QStringLiteral("Demo-Pass2!") << code << tokens;

    // Everything under the rig's folder: the preferences' INI file, the
    // data folder's databases with their journals, screenshots and the rest.
    int files = 0;
    for (QDirIterator it(app.dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
      const QString path = it.next();
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
      const QByteArray bytes = file.readAll();
      ++files;
      for (const QString& secret : secrets) {
        const QByteArray utf16(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2);
        EXPECT_FALSE(bytes.contains(secret.toUtf8()) || bytes.contains(utf16))
            << path.toStdString() << " holds " << secret.toStdString();
      }
    }
    EXPECT_GE(files, 4) << "the preferences, the user's database and the log at least";
    EXPECT_GT(QFileInfo(QDir(logFolder).filePath(LogFile::kFileName)).size(), 10000) << "the log file has the lines";
  }
  const QStringList lines = log.taken();
  EXPECT_GT(lines.size(), 50) << "debug lines were captured";
  for (const QString& line : lines) {
    for (const QString& secret : secrets) {
      EXPECT_FALSE(line.contains(secret)) << "logged: " << line.toStdString();
    }
  }
  // Nothing hands the token to another program.
  for (const char* procFile : {"/proc/self/cmdline", "/proc/self/environ"}) {
    QFile file(QString::fromLatin1(procFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const QString& token : tokens) EXPECT_FALSE(bytes.contains(token.toUtf8())) << procFile;
  }
}

}  // namespace
}  // namespace corvantix
