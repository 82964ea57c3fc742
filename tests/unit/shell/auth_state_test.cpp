// The sign-in state, the recovery countdown and the environment gesture.
#include "core/errors/exceptions.h"
#include "core/network/attendance_api_config.h"
#include "core/network/qt_http_client.h"
#include "data/datasources/remote/attendance_auth_storage.h"
#include "in_memory_credential_store.h"
#include "in_memory_preferences_store.h"
#include "presentation/auth_form_rules.h"
#include "presentation/blocs/auth_cubit.h"
#include "presentation/blocs/forgot_password_cubit.h"
#include "standin_process.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using namespace std::chrono_literals;

TEST(AuthFailureMessageTest, EachKindOfFailureHasItsSentence) {
  const QString reach = "Couldn't reach the server. Please check your internet connection and try again.";
  const struct {
    std::exception_ptr failure;
    QString message;
  } cases[] = {
      {std::make_exception_ptr(AttendanceAuthException("Invalid credentials")), "Invalid credentials"},
      {std::make_exception_ptr(TlsException("handshake")),
       "Couldn't establish a secure connection to the server. A firewall, antivirus, or proxy on this device may be "
       "blocking the app. Please check those and try again."},
      {std::make_exception_ptr(ConnectionTimeoutException("slow")),
       "The server is taking too long to respond. Please check your internet connection and try again."},
      {std::make_exception_ptr(TimeoutException("30 s")),
       "The server is taking too long to respond. Please check your internet connection and try again."},
      {std::make_exception_ptr(SocketException("refused")), reach},
      {std::make_exception_ptr(HttpClientException("client")), reach},
      {std::make_exception_ptr(IoException("io")), reach},
      {std::make_exception_ptr(AttendanceApiException("Unreadable answer", 500)),
       "An error occurred, please try again later"},
      {std::make_exception_ptr(std::runtime_error("boom")), "An error occurred, please try again later"},
      {std::make_exception_ptr(42), "An error occurred, please try again later"},
  };
  for (const auto& c : cases) EXPECT_EQ(authFailureMessage(c.failure), c.message);
}

// The clean-up at sign-out, failing at once or after a wait.
class FailingCleanup final : public LogoutLocalCleanup {
 public:
  explicit FailingCleanup(Scheduler& scheduler) : scheduler_(scheduler) {}
  QCoro::Task<> clearLocalData() override {
    ++calls;
    co_await scheduler_.delay(40ms);
    throw AppException("disk went away");
  }
  int calls = 0;

 private:
  Scheduler& scheduler_;
};
class NoSwitch final : public UserSessionSwitcher {
 public:
  QCoro::Task<> switchToUser(std::optional<QString>) override { co_return; }
};

class AuthCubitTest : public ::testing::Test {
 protected:
  std::unique_ptr<AuthCubit> make() {
    storage = testing::runToCompletion(AttendanceAuthStorage::create(preferences, credentials));
    return std::make_unique<AuthCubit>(*storage, service, cleanup, switcher);
  }
  testing::VirtualClock clock;
  testing::InMemoryPreferencesStore preferences;
  std::shared_ptr<testing::InMemoryCredentialStore> credentials = std::make_shared<testing::InMemoryCredentialStore>();
  std::shared_ptr<AttendanceAuthStorage> storage;
  AttendanceAuthService service{std::make_unique<QtHttpClient>(), clock};
  FailingCleanup cleanup{clock};
  NoSwitch switcher;
};

TEST_F(AuthCubitTest, AStoredLoginCountsOnlyWithAToken) {
  preferences.setString("attendance_user_obj", R"({"id": 7, "email": "a@b.c"})");
  credentials->secrets["access_token"] = "   ";
  EXPECT_EQ(make()->state().kind, AuthStateKind::AuthUnauthenticated) << "a token of spaces";
  credentials->secrets["access_token"] = "t0ken";
  EXPECT_EQ(make()->state().kind, AuthStateKind::AuthAuthenticated);
}

TEST_F(AuthCubitTest, SignOutEndsSignedOutWhenTheCleanUpFailsLate) {
  preferences.setString("attendance_user_obj", R"({"id": 7})");
  credentials->secrets["access_token"] = "t0ken";
  auto auth = make();
  testing::TaskProbe<void> logout(auth->logout());
  EXPECT_FALSE(logout.done());
  clock.advance(40ms);
  testing::pumpUntil([&] { return logout.done(); });
  ASSERT_TRUE(logout.done());
  EXPECT_FALSE(logout.failed());
  EXPECT_EQ(cleanup.calls, 1);
  EXPECT_EQ(auth->state().kind, AuthStateKind::AuthUnauthenticated);
  EXPECT_TRUE(credentials->secrets.empty());
  EXPECT_FALSE(preferences.contains("attendance_user_obj"));
}

TEST(ForgotPasswordCountdownTest, CountsDownFromFiftyNineAndStopsWhenLeft) {
  testing::StandinProcess standin;
  testing::VirtualClock clock;
  testing::InMemoryPreferencesStore preferences;
  preferences.setString("attendance_api_base_url", standin.baseUrl());
  AttendanceAuthService service(std::make_unique<QtHttpClient>(), clock);
  ForgotPasswordCubit cubit(service, preferences, clock);
  cubit.start("  demo@corvantix.test ", "DEMO");
  testing::TaskProbe<void> request(cubit.requestCode(cubit.state().email, " DEMO "));
  ASSERT_TRUE(testing::pumpUntil([&] { return request.done(); }));
  ASSERT_EQ(cubit.state().step, ForgotPasswordStep::verify);
  EXPECT_EQ(cubit.state().email, QStringLiteral("demo@corvantix.test")) << "trimmed";
  EXPECT_EQ(cubit.state().subtitle(), QStringLiteral("Please enter a 6-digit code sent to demo@corvantix.test"));
  EXPECT_EQ(cubit.state().resendText(), QStringLiteral("Resend the code in 59s"));
  clock.advance(17s);
  EXPECT_EQ(cubit.state().resendText(), QStringLiteral("Resend the code in 42s"));
  EXPECT_FALSE(cubit.state().canResend());
  clock.advance(42s);
  EXPECT_EQ(cubit.state().resendSecondsLeft, 0);
  EXPECT_EQ(cubit.state().resendText(), QStringLiteral("Resend the code"));

  // Back to the request step: an answer still on its way is dropped.
  testing::TaskProbe<void> resend(cubit.resendCode());
  cubit.goBack();
  ASSERT_TRUE(testing::pumpUntil([&] { return resend.done(); }));
  EXPECT_EQ(cubit.state().step, ForgotPasswordStep::request);
  EXPECT_FALSE(cubit.state().isLoading);
  clock.advance(5s);
  EXPECT_EQ(cubit.state().step, ForgotPasswordStep::request) << "no countdown restarted the verify step";
}

TEST(EnvironmentGestureTest, FourQuickTapsWithOneLongPressOpenTheMenu) {
  // 't' is a tap at the given time (microseconds), 'L' a long press.
  const struct {
    const char* name;
    std::vector<std::pair<char, qint64>> steps;
    int opens;
  } cases[] = {
      {"four taps then a long press", {{'t', 0}, {'t', 300'000}, {'t', 600'000}, {'t', 900'000}, {'L', 0}}, 1},
      {"a long press among the taps", {{'t', 0}, {'L', 0}, {'t', 500'000}, {'t', 1'000'000}, {'t', 1'500'000}}, 1},
      {"taps alone", {{'t', 0}, {'t', 1}, {'t', 2}, {'t', 3}, {'t', 4}}, 0},
      {"a pause over a second restarts the count",
       {{'t', 0}, {'t', 100'000}, {'t', 200'000}, {'t', 1'200'001}, {'L', 0}},
       0},
      {"exactly a second apart still counts",
       {{'t', 0}, {'t', 1'000'000}, {'t', 2'000'000}, {'t', 3'000'000}, {'L', 0}},
       1},
      {"five taps then a long press", {{'t', 0}, {'t', 1}, {'t', 2}, {'t', 3}, {'t', 4}, {'L', 0}}, 0},
  };
  for (const auto& c : cases) {
    EnvironmentMenuGesture gesture;
    QSignalSpy opened(&gesture, &EnvironmentMenuGesture::openRequested);
    for (const auto& [kind, at] : c.steps) {
      if (kind == 't') {
        gesture.tapAt(at);
      } else {
        gesture.longPress();
      }
    }
    EXPECT_EQ(opened.size(), c.opens) << c.name;
  }
}

TEST(AuthFormRulesTest, FieldRulesAndTheCodeFilter) {
  EXPECT_EQ(AuthFormRules::requiredTrimmed("   "), "Required");
  EXPECT_EQ(AuthFormRules::requiredTrimmed(" a "), "");
  EXPECT_EQ(AuthFormRules::requiredExact("   "), "") << "spaces are a password";
  EXPECT_EQ(AuthFormRules::requiredExact(""), "Required");
  EXPECT_EQ(AuthFormRules::newPasswordError(""), "Required");
  EXPECT_EQ(AuthFormRules::newPasswordError("Abcdefg1"), "Password error");
  EXPECT_EQ(AuthFormRules::newPasswordError("Abcdefg1!"), "");
  EXPECT_EQ(AuthFormRules::confirmationError("", "x"), "Confirm Password Field required");
  EXPECT_EQ(AuthFormRules::confirmationError("y", "x"), "Password not match");
  EXPECT_EQ(AuthFormRules::otpDigits("12-34 56 78"), "123456");
  EXPECT_EQ(AuthFormRules::otpDigits("abc"), "");
  int met = 0;
  for (const QVariant& rule : AuthFormRules::passwordRules("Abcdefg1")) met += rule.toMap()["met"].toBool() ? 1 : 0;
  EXPECT_EQ(met, 4) << "only the special character is missing";
}

}  // namespace
}  // namespace corvantix

namespace corvantix {
namespace {

// The administrator's file, written where the program looks for it, and
// read in; put back to nothing afterwards.
class ServiceSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override { AttendanceApiConfig::setSystemSettings({}); }
  void systemFile(const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("xdg/Corvantix/CorvantixTracker.ini"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    qputenv("XDG_CONFIG_DIRS", (dir.filePath(QStringLiteral("elsewhere")) + ":" + dir.filePath("xdg")).toUtf8());
    const QString found = SystemServiceSettings::defaultPath();
    qunsetenv("XDG_CONFIG_DIRS");
    ASSERT_EQ(found, path) << "the first configuration folder that has the file";
    AttendanceApiConfig::setSystemSettings(SystemServiceSettings::load(found));
  }
  QTemporaryDir dir;
  testing::InMemoryPreferencesStore preferences;
  std::shared_ptr<AttendanceAuthStorage> storage = testing::runToCompletion(
      AttendanceAuthStorage::create(preferences, std::make_shared<testing::InMemoryCredentialStore>()));
};

TEST_F(ServiceSettingsTest, TheAddressComesFromTheUserThenTheAdministratorThenTheBuild) {
  const QString builtIn = AttendanceApiConfig::productionBaseUrl();
  struct Case {
    const char* user;   // the user's own choice, or nothing
    QByteArray system;  // the administrator's file
    QString expected;
  };
  const Case cases[] = {
      {nullptr, "", builtIn},
      {"https://own.example/api/", "", "https://own.example/api/"},
      {nullptr, "attendance_api_base_url=https://org.example/api/\n", "https://org.example/api/"},
      {"https://own.example/api/", "attendance_api_base_url=https://org.example/api/\n", "https://own.example/api/"},
      {nullptr, "api_url_testing=https://test.org.example/api/\nenvironment=testing\n",
       "https://test.org.example/api/"},
      {nullptr, "api_url_production=https://prod.org.example/api/\n", "https://prod.org.example/api/"},
      {"https://own.example/api/", "attendance_api_base_url=https://org.example/api/\nenvironment_locked=true\n",
       "https://org.example/api/"},
      {"https://own.example/api/", "environment_locked=true\n", builtIn},
      // Written the way the program writes its own preferences.
      {nullptr, "attendance_api_base_url=\"s:https://org.example/api/\"\n", "https://org.example/api/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system.toStdString() + " / " + (c.user ? c.user : "no choice of the user's"));
    preferences.remove("attendance_api_base_url");
    systemFile(c.system);
    if (c.user) preferences.setString("attendance_api_base_url", QString::fromLatin1(c.user));
    EXPECT_EQ(storage->baseUrl(), c.expected);
  }
}

TEST_F(ServiceSettingsTest, ALockedEnvironmentCannotBeChangedThroughTheMenu) {
  systemFile("environment=testing\nenvironment_locked=true\n");
  EnvironmentMenuGesture gesture;
  int opened = 0;
  QObject::connect(&gesture, &EnvironmentMenuGesture::openRequested, [&opened] { ++opened; });
  for (int i = 0; i < 4; ++i) gesture.tapAt(i * 100'000);
  gesture.longPress();
  EXPECT_EQ(opened, 0) << "no menu to change a fixed environment";
  EXPECT_FALSE(storage->saveBaseUrl(AttendanceApiConfig::baseUrlFor("production")));
  EXPECT_EQ(storage->baseUrl(), AttendanceApiConfig::testingBaseUrl());
  EXPECT_FALSE(preferences.contains("attendance_api_base_url"));
}

TEST(ServiceAddressTest, OnlyHttpsOrThisComputerIsSpokenTo) {
  struct Case {
    const char* url;
    bool allowed;
  };
  for (const Case& c : {Case{"https://attendance.example/api/", true}, Case{"http://127.0.0.1:47820/api/", true},
                        Case{"http://localhost:8080/api/", true}, Case{"http://[::1]:8080/api/", true},
                        Case{"http://127.9.9.9/api/", true}, Case{"http://attendance.example/api/", false},
                        Case{"http://10.0.0.5/api/", false}, Case{"ftp://attendance.example/", false},
                        Case{"attendance.example/api/", false}, Case{"https:///nohost", false}}) {
    const auto refusal = AttendanceApiConfig::refusalFor(QString::fromLatin1(c.url));
    EXPECT_EQ(!refusal.has_value(), c.allowed) << c.url;
    if (refusal) EXPECT_TRUE(refusal->contains(QLatin1String("https://"))) << refusal->toStdString();
  }
}

// Counts what reaches the network.
class CountingClient final : public HttpClient {
 public:
  QCoro::Task<HttpResponse> send(HttpRequest) override {
    ++sent;
    co_return HttpResponse{500, {}, {}};
  }
  int sent = 0;
};

TEST_F(ServiceSettingsTest, AnAddressInTheClearIsRefusedBeforeThePasswordIsSent) {
  systemFile("attendance_api_base_url=http://attendance.example/api/\nenvironment_locked=true\n");
  testing::VirtualClock clock;
  auto client = std::make_unique<CountingClient>();
  CountingClient* counter = client.get();
  AttendanceAuthService service{std::move(client), clock};
  FailingCleanup cleanup{clock};
  NoSwitch switcher;
  AuthCubit auth(*storage, service, cleanup, switcher);
  QString shown;
  QObject::connect(&auth, &AuthCubit::loginFailed, [&shown](const QString& message) { shown = message; });
  testing::runToCompletion(auth.login("ana@example.com", "Secret-1!", "ACME"));
  EXPECT_EQ(counter->sent, 0) << "the password went to an address in the clear";
  EXPECT_EQ(shown, *AttendanceApiConfig::refusalFor("http://attendance.example/api/"));
  EXPECT_EQ(auth.state().kind, AuthStateKind::AuthError);
}

}  // namespace
}  // namespace corvantix
