#include "core/desktop/permission_onboarding.h"
#include "in_memory_preferences_store.h"
#include "presentation/activity_view.h"
#include "presentation/permissions_view.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <QSignalSpy>

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvantix {
namespace {

using namespace std::chrono_literals;
using testing::InMemoryPreferencesStore;
using testing::TaskProbe;
using testing::VirtualClock;

// Answers each call 20 ms later on the virtual clock, as the host answers
// over the channel; a request can grant what it asks for.
class FakeGateway : public PermissionGateway {
 public:
  explicit FakeGateway(VirtualClock& clock) : clock_(clock) {}

  std::vector<std::string> calls;
  bool accessibility = false;
  bool screenRecording = false;
  bool grantOnRequest = false;
  std::optional<DesktopCapabilities> desktop;
  bool resetWorks = true;
  std::string failIn;

  QCoro::Task<bool> isAccessibilityGranted() override { return answer("isAccessibilityGranted", accessibility); }
  QCoro::Task<bool> isScreenRecordingGranted() override { return answer("isScreenRecordingGranted", screenRecording); }
  QCoro::Task<bool> requestAccessibility() override {
    if (grantOnRequest) accessibility = true;
    return answer("requestAccessibility", accessibility);
  }
  QCoro::Task<bool> requestScreenRecording() override {
    if (grantOnRequest) screenRecording = true;
    return answer("requestScreenRecording", screenRecording);
  }
  QCoro::Task<> openAccessibilitySettings() override { co_await answer("openAccessibilitySettings", true); }
  QCoro::Task<> openScreenRecordingSettings() override { co_await answer("openScreenRecordingSettings", true); }
  QCoro::Task<bool> resetPermissions() override { return answer("resetPermissions", resetWorks); }
  QCoro::Task<std::optional<DesktopCapabilities>> desktopCapabilities() override {
    co_await answer("desktopCapabilities", true);
    co_return desktop;
  }
  QCoro::Task<bool> turnOnDesktopAccessibility() override {
    if (desktop && accessibilityTurnsOn) desktop->accessibility = true;
    return answer("turnOnDesktopAccessibility", desktop && desktop->accessibility);
  }
  bool accessibilityTurnsOn = true;

 private:
  QCoro::Task<bool> answer(std::string name, bool value) {
    calls.push_back(name);
    co_await clock_.delay(20ms);
    if (name == failIn) throw std::runtime_error(name + " failed");
    co_return value;
  }
  VirtualClock& clock_;
};

struct OnboardingCase {
  const char* name;
  bool accessibility;
  bool screenRecording;
  std::vector<std::string> calls;
};

TEST(MacPermissionOnboardingTest, PromptsOnceForWhatIsMissingWhateverTheAnswer) {
  const std::vector<OnboardingCase> cases = {
      {"both missing",
       false,
       false,
       {"isAccessibilityGranted", "requestAccessibility", "isScreenRecordingGranted", "requestScreenRecording"}},
      {"only screen recording missing",
       true,
       false,
       {"isAccessibilityGranted", "isScreenRecordingGranted", "requestScreenRecording"}},
      {"both granted", true, true, {"isAccessibilityGranted", "isScreenRecordingGranted"}},
  };
  for (const OnboardingCase& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualClock clock;
    FakeGateway gateway(clock);
    gateway.accessibility = c.accessibility;
    gateway.screenRecording = c.screenRecording;
    InMemoryPreferencesStore preferences;
    MacPermissionOnboarding onboarding(gateway, preferences);

    TaskProbe<void> first(onboarding.runAfterLogin());
    // Two sign-ins in quick succession: the second returns at once.
    TaskProbe<void> second(onboarding.runAfterLogin());
    EXPECT_TRUE(second.done());
    clock.advance(1s);
    ASSERT_TRUE(first.done());
    EXPECT_EQ(gateway.calls, c.calls);
    EXPECT_EQ(preferences.getBool(PreferencesMacPermissionPromptLog::kKey), true);

    // The next sign-in asks nothing, although the user denied.
    gateway.calls.clear();
    TaskProbe<void> later(onboarding.runAfterLogin());
    clock.advance(1s);
    EXPECT_TRUE(later.done());
    EXPECT_TRUE(gateway.calls.empty());
  }
}

TEST(MacPermissionOnboardingTest, AFailingCheckEndsThePromptsSilentlyAndIsNotRetried) {
  VirtualClock clock;
  FakeGateway gateway(clock);
  gateway.failIn = "isAccessibilityGranted";
  InMemoryPreferencesStore preferences;
  MacPermissionOnboarding onboarding(gateway, preferences);
  TaskProbe<void> run(onboarding.runAfterLogin());
  clock.advance(1s);
  ASSERT_TRUE(run.done());
  EXPECT_FALSE(run.failed());
  EXPECT_EQ(gateway.calls, std::vector<std::string>{"isAccessibilityGranted"});
  EXPECT_EQ(preferences.getBool(PreferencesMacPermissionPromptLog::kKey), true) << "marked before the first prompt";
}

class PermissionsScreenTest : public ::testing::Test {
 protected:
  QStringList titles() {
    QStringList out;
    for (const QVariant& row : screen->rows()) out << row.toMap().value("title").toString();
    return out;
  }
  QVariantMap row(int i) { return screen->rows().value(i).toMap(); }
  void settle(TaskProbe<void>& task) {
    clock.advance(1s);
    ASSERT_TRUE(task.done());
  }

  VirtualClock clock;
  FakeGateway gateway{clock};
  std::unique_ptr<PermissionsScreenController> screen = std::make_unique<PermissionsScreenController>();
};

TEST_F(PermissionsScreenTest, OnADesktopWithoutPermissionsTheRowsSayWhatTheDisplayGives) {
  gateway.desktop = DesktopCapabilities{Coverage::Whole, Coverage::Whole, Coverage::Missing, Coverage::Whole};
  screen->attach(gateway);
  TaskProbe<void> refresh(screen->refreshNow());
  settle(refresh);
  EXPECT_TRUE(screen->desktop());
  EXPECT_EQ(titles(), (QStringList{"Window titles", "Keys and clicks", "Idle time", "Screenshots", "Websites"}));
  for (int i : {0, 1, 3}) EXPECT_TRUE(row(i).value("ok").toBool()) << i;
  EXPECT_FALSE(row(2).value("ok").toBool());
  EXPECT_TRUE(row(2).value("subtitle").toString().contains("MIT-SCREEN-SAVER"));
  EXPECT_EQ(gateway.calls, std::vector<std::string>{"desktopCapabilities"}) << "no macOS permission is asked about";
  EXPECT_FALSE(screen->stepsText().contains("Screen Recording"));
}

// On Wayland each row is green only where its source sees the whole
// desktop; otherwise one sentence in the desktop's terms, never of macOS or
// of X11 extensions.
TEST_F(PermissionsScreenTest, OnWaylandEachRowTellsHowMuchItsSourceSees) {
  struct Case {
    Coverage coverage;
    int rowIndex;
    bool ok;
    const char* says;
    bool inputHelper = false;  // the administrator's input helper counts the presses
  };
  const Case cases[] = {
      {Coverage::Whole, 0, true, "The desktop names the window in front"},
      {Coverage::Partial, 0, false,
       "recorded as \u201cUnknown application\u201d. Turn on the Corvantix Tracker extension in GNOME's "
       "Extensions app, then start Corvantix Tracker again."},
      {Coverage::Missing, 0, false, "does not tell applications which window is in front"},
      {Coverage::Whole, 1, true, "Key and button presses can be counted"},
      {Coverage::Partial, 1, false,
       "Counted only in X11 applications on this desktop \u2014 ask your administrator to install the input helper"},
      {Coverage::Missing, 1, false, "Not counted on this desktop"},
      {Coverage::Whole, 1, true, "Counted by the input helper", true},
      {Coverage::Missing, 1, false,
       "The input helper counts nothing for you now: it cannot be reached, finds no keyboard or mouse, or another "
       "user's session has the seat.",
       true},
      {Coverage::Whole, 2, true, "The desktop tells the time since your last input"},
      {Coverage::Missing, 2, false, "the idle prompt cannot come"},
      {Coverage::Whole, 3, true, "The desktop lets the screen be captured"},
      {Coverage::Missing, 3, false, "so none are taken"},
  };
  screen->attach(gateway);
  for (const Case& c : cases) {
    DesktopCapabilities desktop{Coverage::Whole, Coverage::Whole, Coverage::Whole, Coverage::Whole, DesktopKind::Gnome};
    Coverage* sensors[] = {&desktop.activeWindow, &desktop.inputCounting, &desktop.idleTime, &desktop.screenCapture};
    *sensors[c.rowIndex] = c.coverage;
    desktop.inputHelper = c.inputHelper;
    gateway.desktop = desktop;
    TaskProbe<void> refresh(screen->refreshNow());
    settle(refresh);
    ASSERT_EQ(titles(), (QStringList{"Window titles", "Keys and clicks", "Idle time", "Screenshots", "Websites"}));
    for (int i = 0; i < 4; ++i) {
      const QString subtitle = row(i).value("subtitle").toString();
      EXPECT_EQ(row(i).value("ok").toBool(), i == c.rowIndex ? c.ok : true) << c.says;
      for (const char* foreign : {"macOS", "System Settings", "X server", "MIT-SCREEN-SAVER", "XInput", "EWMH"}) {
        EXPECT_FALSE(subtitle.contains(QLatin1String(foreign))) << qPrintable(subtitle);
      }
      if (i == c.rowIndex) EXPECT_TRUE(subtitle.contains(QString::fromUtf8(c.says))) << qPrintable(subtitle);
    }
  }
}

// The Activity tab says as much beside its key and click totals, in the same
// words as the Permissions row.
TEST(CountsNoteTest, TheActivityTotalsSayWhenKeysAndClicksAreCountedOnlyInPart) {
  const auto note = [](std::optional<Coverage> input, bool inputHelper = false) {
    if (!input) return countsNoteFor(std::nullopt);
    DesktopCapabilities desktop{Coverage::Whole, *input, Coverage::Whole, Coverage::Whole, DesktopKind::Kde};
    desktop.inputHelper = inputHelper;
    return countsNoteFor(desktop);
  };
  EXPECT_EQ(note(std::nullopt), QString()) << "a platform of permissions says nothing here";
  EXPECT_EQ(note(Coverage::Whole), QString());
  EXPECT_EQ(note(Coverage::Partial),
            "Keys and clicks are counted only in X11 applications on this desktop: presses in other applications are "
            "not in these figures.");
  EXPECT_EQ(note(Coverage::Missing),
            "Keys and clicks cannot be counted on this desktop: these figures are not what you typed.");
  EXPECT_EQ(note(Coverage::Whole, true), QString());
  EXPECT_EQ(note(Coverage::Missing, true),
            "The input helper counts nothing for you now: these figures are not what you typed.");
}

// Websites: green only when the browser last in front told its address;
// otherwise what to do, and the desktop's accessibility is turned on only
// at the user's word.
TEST_F(PermissionsScreenTest, TheWebsitesRowSaysWhatTheBrowsersNeed) {
  struct Case {
    std::optional<bool> found;
    bool accessibility;
    bool ok;
    const char* says;
    bool offersToTurnOn;
  };
  const Case cases[] = {
      {true, true, true, "The browser in front tells the address of its page", false},
      {std::nullopt, false, false, "only while the desktop's accessibility is on", true},
      {false, false, false, "only while the desktop's accessibility is on", true},
      {false, true, false, "close it and start it again", false},
      {std::nullopt, true, false, "No browser has been in front yet", false},
  };
  screen->attach(gateway);
  for (const Case& c : cases) {
    DesktopCapabilities desktop{Coverage::Whole, Coverage::Whole, Coverage::Whole, Coverage::Whole};
    desktop.websitesFound = c.found;
    desktop.accessibility = c.accessibility;
    gateway.desktop = desktop;
    TaskProbe<void> refresh(screen->refreshNow());
    settle(refresh);
    const int websites = static_cast<int>(titles().indexOf("Websites"));
    ASSERT_GE(websites, 0) << c.says;
    EXPECT_EQ(row(websites).value("ok").toBool(), c.ok) << c.says;
    EXPECT_TRUE(row(websites).value("subtitle").toString().contains(QString::fromUtf8(c.says)))
        << qPrintable(row(websites).value("subtitle").toString());
    EXPECT_EQ(screen->canTurnOnAccessibility(), c.offersToTurnOn) << c.says;
  }
  EXPECT_EQ(std::count(gateway.calls.begin(), gateway.calls.end(), "turnOnDesktopAccessibility"), 0)
      << "never turned on by itself";

  // Turned on at the user's word: the row's sentence changes and the button
  // goes; a desktop that refuses says where to do it instead.
  for (const bool turnsOn : {true, false}) {
    DesktopCapabilities off{Coverage::Whole, Coverage::Whole, Coverage::Whole, Coverage::Whole};
    gateway.desktop = off;
    gateway.accessibilityTurnsOn = turnsOn;
    QSignalSpy messages(screen.get(), &PermissionsScreenController::messageRequested);
    TaskProbe<void> turnOn(screen->turnOnAccessibilityNow());
    EXPECT_TRUE(screen->requesting());
    settle(turnOn);
    EXPECT_FALSE(screen->requesting());
    EXPECT_EQ(screen->canTurnOnAccessibility(), !turnsOn);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString().startsWith("Accessibility is on"), turnsOn)
        << qPrintable(messages[0][0].toString());
  }
}

// The location row shows only when the organisation requires a location,
// red when this desktop has no location service, read at each refresh.
TEST_F(PermissionsScreenTest, ALocationRequiredShowsWhetherTheDesktopCanGiveOne) {
  gateway.desktop = DesktopCapabilities{Coverage::Whole, Coverage::Whole, Coverage::Whole, Coverage::Whole};
  screen->attach(gateway);
  std::optional<bool> check;
  screen->setLocationCheck([&check] { return check; });
  for (const std::optional<bool> service : {std::optional<bool>(), std::optional(true), std::optional(false)}) {
    check = service;
    TaskProbe<void> refresh(screen->refreshNow());
    settle(refresh);
    EXPECT_EQ(titles().contains("Location service"), service.has_value());
    if (!service) continue;
    const int location = static_cast<int>(titles().indexOf("Location service"));
    EXPECT_EQ(row(location).value("ok").toBool(), *service);
    EXPECT_EQ(row(location).value("subtitle").toString().contains("geoclue-2.0"), !*service);
  }
}

// Each problem the tracker's own check finds is a red row of its own,
// after the desktop's rows, saying what is wrong and what to do.
TEST(TrackerCheckRowsTest, EachProblemIsARowOfItsOwn) {
  const DesktopCapabilities desktop{Coverage::Whole, Coverage::Whole, Coverage::Whole, Coverage::Whole};
  const QVariantList plain = permissionRows(desktop, true, true);
  const QStringList problems{QStringLiteral("No key or click has been counted: restart."),
                             QStringLiteral("The service has not been reachable: check your connection.")};
  const QVariantList rows = permissionRows(desktop, true, true, std::nullopt, problems);
  ASSERT_EQ(rows.size(), plain.size() + 2);
  for (int i = 0; i < 2; ++i) {
    const QVariantMap row = rows[plain.size() + i].toMap();
    EXPECT_EQ(row.value("title").toString(), "Tracker check");
    EXPECT_FALSE(row.value("ok").toBool());
    EXPECT_EQ(row.value("subtitle").toString(), problems[i]);
  }
}

TEST_F(PermissionsScreenTest, OnMacOsTheRowsFollowBothPermissions) {
  gateway.screenRecording = true;
  screen->attach(gateway);
  EXPECT_EQ(titles(), (QStringList{"Accessibility", "Screen Recording"}));
  EXPECT_FALSE(row(0).value("ok").toBool()) << "not read yet: shown as not granted";
  EXPECT_FALSE(row(1).value("ok").toBool());
  TaskProbe<void> refresh(screen->refreshNow());
  settle(refresh);
  EXPECT_FALSE(screen->desktop());
  EXPECT_EQ(row(0).value("subtitle").toString(), "Required for Activity tracking — enable in System Settings");
  EXPECT_EQ(row(1).value("subtitle").toString(), "Screenshots can be captured");
  EXPECT_TRUE(row(1).value("ok").toBool());
  EXPECT_EQ(screen->stepsText(),
            "Steps:\n1. Timer → Start (tracking runs only while timer is on)\n2. Switch between apps for 10+ seconds, "
            "then open Activity → refresh\n3. First screenshot ~8 seconds after Start if Screen Recording is on");
}

TEST_F(PermissionsScreenTest, ARequestNotGrantedAtOnceShowsWhereToGrantIt) {
  screen->attach(gateway);
  QSignalSpy messages(screen.get(), &PermissionsScreenController::messageRequested);
  TaskProbe<void> request(screen->requestNow(false));
  EXPECT_TRUE(screen->requesting()) << "both request buttons are disabled while it runs";
  settle(request);
  EXPECT_FALSE(screen->requesting());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0][0].toString(),
            "Enable Corvantix Tracker in System Settings → Privacy & Security → Screen Recording. The status here "
            "updates on its own when you come back.");
  EXPECT_EQ(messages[0][1].toInt(), 6000);

  // Granted by the request: no hint, the row turns green.
  gateway.grantOnRequest = true;
  TaskProbe<void> granted(screen->requestNow(true));
  settle(granted);
  EXPECT_EQ(messages.size(), 1);
  EXPECT_TRUE(row(0).value("ok").toBool());
}

TEST_F(PermissionsScreenTest, AFailedRequestClearsRequestingAndPassesTheFailureOn) {
  screen->attach(gateway);
  QSignalSpy messages(screen.get(), &PermissionsScreenController::messageRequested);
  gateway.failIn = "requestAccessibility";
  TaskProbe<void> request(screen->requestNow(true));
  settle(request);
  EXPECT_TRUE(request.failed());
  EXPECT_FALSE(screen->requesting());
  EXPECT_EQ(messages.size(), 0);
}

TEST_F(PermissionsScreenTest, AResetThatFailsShowsTheManualCommands) {
  screen->attach(gateway);
  QSignalSpy messages(screen.get(), &PermissionsScreenController::messageRequested);
  TaskProbe<void> ok(screen->resetNow());
  settle(ok);
  gateway.resetWorks = false;
  TaskProbe<void> refused(screen->resetNow());
  settle(refused);
  gateway.failIn = "resetPermissions";
  TaskProbe<void> broken(screen->resetNow());
  settle(broken);
  EXPECT_FALSE(broken.failed()) << "a reset that fails shows the manual way instead of failing";
  ASSERT_EQ(messages.size(), 3);
  EXPECT_TRUE(messages[0][0].toString().startsWith("Old permission entries cleared."));
  const QString manual =
      "Automatic reset failed. Run in Terminal:\ntccutil reset Accessibility com.corvantix.tracker\ntccutil reset "
      "ScreenCapture com.corvantix.tracker";
  EXPECT_EQ(messages[1][0].toString(), manual);
  EXPECT_EQ(messages[2][0].toString(), manual);
  EXPECT_EQ(messages[2][1].toInt(), 8000);
}

TEST_F(PermissionsScreenTest, AnAnswerArrivingAfterTheScreenWentIsDropped) {
  screen->attach(gateway);
  TaskProbe<void> request(screen->requestNow(false));
  screen.reset();
  clock.advance(1s);
  EXPECT_TRUE(request.done());
}

}  // namespace
}  // namespace corvantix
