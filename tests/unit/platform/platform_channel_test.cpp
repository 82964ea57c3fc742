#include "data/datasources/platform/platform_channel.h"
#include "core/errors/exceptions.h"
#include "fake_channel_host.h"
#include "task_runner.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <limits>

namespace corvantix {
namespace {

using testing::FakeChannelHost;
using testing::runToCompletion;

class PlatformChannelTest : public ::testing::Test {
 protected:
  FakeChannelHost host;
  PlatformChannel channel{host.appEnd()};
};

TEST_F(PlatformChannelTest, ForegroundWindowAnswersBecomeRecords) {
  struct Case {
    const char* what;
    EncodableValue answer;
    std::optional<ForegroundWindowInfo> expected;
  };
  const std::vector<Case> cases = {
      {"null answer", EncodableValue(), std::nullopt},
      {"no frontmost application", EncodableMap{{"processName", ""}, {"windowTitle", ""}}, std::nullopt},
      {"all fields",
       EncodableMap{{"processName", "org.mozilla.firefox"},
                    {"windowTitle", "Docs"},
                    {"appDisplayName", "Firefox"},
                    {"url", "https://example.org/"}},
       ForegroundWindowInfo{"org.mozilla.firefox", "Docs", QStringLiteral("Firefox"),
                            QStringLiteral("https://example.org/")}},
      {"empty process name, title present", EncodableMap{{"processName", ""}, {"windowTitle", "Untitled"}},
       ForegroundWindowInfo{"", "Untitled", std::nullopt, std::nullopt}},
      {"empty display name and url become absent",
       EncodableMap{{"processName", "code"}, {"windowTitle", "x"}, {"appDisplayName", ""}, {"url", ""}},
       ForegroundWindowInfo{"code", "x", std::nullopt, std::nullopt}},
      {"nulls count as empty",
       EncodableMap{{"processName", "code"}, {"windowTitle", EncodableValue()}, {"url", EncodableValue()}},
       ForegroundWindowInfo{"code", "", std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) {
    host.answer("getForegroundWindow", c.answer);
    EXPECT_EQ(runToCompletion(channel.getForegroundWindow()), c.expected) << c.what;
  }
}

TEST_F(PlatformChannelTest, CountAnswersBecomeCounts) {
  struct Case {
    const char* what;
    EncodableValue answer;
    InputEventCounts expected;
  };
  const std::vector<Case> cases = {
      {"null", EncodableValue(), {0, 0}},
      {"both", EncodableMap{{"keyboard", 12}, {"mouse", 3}}, {12, 3}},
      {"mouse missing", EncodableMap{{"keyboard", 5}}, {5, 0}},
      {"null value", EncodableMap{{"keyboard", EncodableValue()}, {"mouse", 2}}, {0, 2}},
      {"fractions dropped", EncodableMap{{"keyboard", 7.9}, {"mouse", 1.0}}, {7, 1}},
      {"64-bit",
       EncodableMap{{"keyboard", std::numeric_limits<std::int64_t>::max()}, {"mouse", 0}},
       {std::numeric_limits<std::int64_t>::max(), 0}},
  };
  for (const auto& c : cases) {
    host.answer("getInputEventCounts", c.answer);
    host.answer("snapshotIntervalInputCounts", c.answer);
    EXPECT_EQ(runToCompletion(channel.getInputEventCounts()), c.expected) << c.what;
    EXPECT_EQ(runToCompletion(channel.snapshotIntervalInputCounts()), c.expected) << c.what;
  }
}

TEST_F(PlatformChannelTest, WrongTypesAreErrorsOfTheCall) {
  host.answer("getForegroundWindow", EncodableMap{{"processName", 42}, {"windowTitle", "x"}});
  EXPECT_THROW(runToCompletion(channel.getForegroundWindow()), PlatformException);
  host.answer("getForegroundWindow", EncodableList{});
  EXPECT_THROW(runToCompletion(channel.getForegroundWindow()), PlatformException);
  host.answer("getInputEventCounts", EncodableMap{{"keyboard", "12"}});
  EXPECT_THROW(runToCompletion(channel.getInputEventCounts()), PlatformException);
  host.answer("getInputEventCounts", EncodableMap{{"keyboard", std::numeric_limits<double>::quiet_NaN()}});
  EXPECT_THROW(runToCompletion(channel.getInputEventCounts()), PlatformException);
  host.answer("getInputEventCounts", EncodableMap{{"keyboard", 1e300}});
  EXPECT_THROW(runToCompletion(channel.getInputEventCounts()), PlatformException);
  host.answer("isMicrophoneInUse", "yes");
  EXPECT_THROW(runToCompletion(channel.isMicrophoneInUse()), PlatformException);
  host.answer("getMonotonicSeconds", "soon");
  EXPECT_THROW(runToCompletion(channel.getMonotonicSeconds()), PlatformException);
  host.answerRawBytes("getMonotonicSeconds", {0x00, 0x04, 0x01});
  EXPECT_THROW(runToCompletion(channel.getMonotonicSeconds()), PlatformException);
}

TEST_F(PlatformChannelTest, NullAnswersTakeDefaultsAndFailuresReachTheCaller) {
  for (const char* method : {"isMicrophoneInUse", "isScreenRecordingGranted", "isAccessibilityGranted",
                             "requestScreenRecording", "requestAccessibility", "resetPermissions"}) {
    host.answer(method, EncodableValue());
  }
  host.answer("getMonotonicSeconds", EncodableValue());
  EXPECT_FALSE(runToCompletion(channel.isMicrophoneInUse()));
  EXPECT_FALSE(runToCompletion(channel.isScreenRecordingGranted()));
  EXPECT_FALSE(runToCompletion(channel.isAccessibilityGranted()));
  EXPECT_FALSE(runToCompletion(channel.requestScreenRecording()));
  EXPECT_FALSE(runToCompletion(channel.requestAccessibility()));
  EXPECT_FALSE(runToCompletion(channel.resetMacPermissions()));
  EXPECT_EQ(runToCompletion(channel.getMonotonicSeconds()), 0.0);

  host.answer("isAccessibilityGranted", true);
  EXPECT_TRUE(runToCompletion(channel.isAccessibilityGranted()));
  host.answer("getMonotonicSeconds", std::int64_t{12});
  EXPECT_EQ(runToCompletion(channel.getMonotonicSeconds()), 12.0);

  host.answerError("isMicrophoneInUse", "audio", "no server");
  EXPECT_THROW(runToCompletion(channel.isMicrophoneInUse()), PlatformException);
  EXPECT_THROW(runToCompletion(channel.activateApp()), MissingPluginException);
}

// A host without the call has permissions to ask for instead; a flag the
// host leaves out is not vouched for.
TEST_F(PlatformChannelTest, DesktopCapabilitiesAreNoneFromAHostWithoutThemAndMissingFlagsAreFalse) {
  EXPECT_EQ(runToCompletion(channel.getDesktopCapabilities()), std::nullopt);
  EncodableMap partial;
  partial.emplace("activeWindow", true);
  partial.emplace("screenCapture", true);
  partial.emplace("idleTime", EncodableValue());
  host.answer("getDesktopCapabilities", EncodableValue(partial));
  EXPECT_EQ(runToCompletion(channel.getDesktopCapabilities()),
            (DesktopCapabilities{Coverage::Whole, Coverage::Missing, Coverage::Missing, Coverage::Whole}));

  // A host that says how much each source sees, and of which desktop: the
  // coverage wins over the boolean, and a sensor it leaves out of the
  // coverage falls back on its boolean.
  EncodableMap wayland = partial;
  EncodableMap coverage;
  coverage.emplace("activeWindow", std::string("whole"));
  coverage.emplace("inputCounting", std::string("partial"));
  coverage.emplace("screenCapture", std::string("missing"));
  wayland.emplace("coverage", coverage);
  wayland.emplace("desktop", std::string("wlroots"));
  host.answer("getDesktopCapabilities", EncodableValue(wayland));
  EXPECT_EQ(runToCompletion(channel.getDesktopCapabilities()),
            (DesktopCapabilities{Coverage::Whole, Coverage::Partial, Coverage::Missing, Coverage::Missing,
                                 DesktopKind::Wlroots}));
  for (const auto& [said, kind] :
       std::vector<std::pair<std::string, DesktopKind>>{{"x11", DesktopKind::X11},
                                                        {"gnome", DesktopKind::Gnome},
                                                        {"kde", DesktopKind::Kde},
                                                        {"some-new-compositor", DesktopKind::OtherWayland}}) {
    wayland["desktop"] = EncodableValue(said);
    host.answer("getDesktopCapabilities", EncodableValue(wayland));
    EXPECT_EQ(runToCompletion(channel.getDesktopCapabilities())->desktop, kind) << said;
  }
  EXPECT_FALSE(runToCompletion(channel.getDesktopCapabilities())->inputHelper);
  wayland.emplace("inputHelper", true);
  host.answer("getDesktopCapabilities", EncodableValue(wayland));
  EXPECT_TRUE(runToCompletion(channel.getDesktopCapabilities())->inputHelper) << "the input helper counts";

  partial["inputCounting"] = EncodableValue(std::string("yes"));
  host.answer("getDesktopCapabilities", EncodableValue(partial));
  EXPECT_THROW(runToCompletion(channel.getDesktopCapabilities()), PlatformException);
  host.answerError("getDesktopCapabilities", "x11", "display gone");
  EXPECT_THROW(runToCompletion(channel.getDesktopCapabilities()), PlatformException);
}

TEST_F(PlatformChannelTest, SendsTheDocumentedMethodNamesAndArguments) {
  for (const char* method :
       {"resetInputInterval", "resetInputEventCounter", "startInputEventCounter", "stopInputEventCounter",
        "openScreenRecordingSettings", "openAccessibilitySettings", "setOverlayWindowLevel", "activateApp"}) {
    host.answer(method, EncodableValue());
  }
  runToCompletion(channel.resetInputInterval());
  runToCompletion(channel.resetInputEventCounter());
  runToCompletion(channel.startInputEventCounter());
  runToCompletion(channel.stopInputEventCounter());
  runToCompletion(channel.openScreenRecordingSettings());
  runToCompletion(channel.openAccessibilitySettings());
  runToCompletion(channel.setOverlayWindowLevel(true));
  runToCompletion(channel.activateApp());
  std::vector<std::string> names;
  for (const auto& call : host.calls()) names.push_back(call.method);
  EXPECT_EQ(names, (std::vector<std::string>{"resetInputInterval", "resetInputEventCounter", "startInputEventCounter",
                                             "stopInputEventCounter", "openScreenRecordingSettings",
                                             "openAccessibilitySettings", "setOverlayWindowLevel", "activateApp"}));
  EXPECT_EQ(host.calls()[6].arguments, EncodableValue(EncodableMap{{"enabled", true}}));
}

TEST_F(PlatformChannelTest, PowerCallbacksRouteHostCallsAndIgnoreOthers) {
  const auto pump = [] {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  };
  int sleeps = 0;
  int wakes = 0;
  host.callApp("onSleepOrLock");  // before registration the app has no handler
  pump();
  channel.registerPowerCallbacks([&] { ++sleeps; }, [&] { ++wakes; });
  host.callApp("onSleepOrLock");
  host.callApp("onWakeOrUnlock");
  host.callApp("onSomethingElse");
  pump();
  channel.registerPowerCallbacks([&] { sleeps += 10; }, [&] {});  // replaces the first pair
  host.callApp("onSleepOrLock");
  pump();

  EXPECT_EQ(sleeps, 11);
  EXPECT_EQ(wakes, 1);
  ASSERT_EQ(host.appAnswers().size(), 5u);
  EXPECT_EQ(host.appAnswers()[0], MethodResponse(MethodNotImplemented{}));
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(host.appAnswers()[i], MethodResponse(EncodableValue())) << i;
  ASSERT_EQ(host.calls().size(), 2u);
  EXPECT_EQ(host.calls()[0].method, "registerPowerCallbacks");
}

}  // namespace
}  // namespace corvantix
