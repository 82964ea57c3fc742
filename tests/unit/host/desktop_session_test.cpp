#include "linux/desktop_session.h"
#include "linux/idle_notifications.h"
#include "linux/sway_ipc.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace corvantix::host::linux_x11 {
namespace {

// Shorthands for the table below.
SessionFacts x11Session() {
  SessionFacts facts;
  facts.sessionType = QStringLiteral("x11");
  facts.x11Display = facts.x11ActiveWindow = facts.x11Input = facts.x11IdleTime = facts.x11ScreenRead = true;
  return facts;
}

SessionFacts waylandSession(const char* desktop) {
  SessionFacts facts = x11Session();  // with Xwayland, whose X11 sources all answer
  facts.sessionType = QStringLiteral("wayland");
  facts.currentDesktop = QString::fromLatin1(desktop);
  facts.waylandDisplay = true;
  return facts;
}

TEST(DesktopSessionTest, EachSensorTakesASourceThatSeesTheWholeDesktopWhereTheSessionHasOne) {
  struct Case {
    const char* name;
    SessionFacts facts;
    SensorBackends chosen;
  };
  SessionFacts sway = waylandSession("sway");
  sway.kdeIdle = sway.wlrForeignToplevel = sway.wlrScreencopy = true;
  SessionFacts newerWlroots = sway;
  newerWlroots.extIdleNotifier = true;
  SessionFacts kde = waylandSession("KDE");
  kde.extIdleNotifier = kde.kdeIdle = kde.kwinScripting = true;
  SessionFacts kdeRefusingScripts = kde;
  kdeRefusingScripts.kwinScripting = false;
  SessionFacts gnome = waylandSession("ubuntu:GNOME");
  gnome.mutterIdleMonitor = true;
  SessionFacts gnomeWithExtension = gnome;
  gnomeWithExtension.gnomeShellExtension = true;
  SessionFacts kdeWithScreenShots = kde;
  kdeWithScreenShots.kwinScreenShot = kdeWithScreenShots.screenshotPortal = true;
  SessionFacts kdeWithPortal = kde;  // KWin without OpenGL takes no screenshots
  kdeWithPortal.screenshotPortal = true;
  SessionFacts gnomeWithPortal = gnome;
  gnomeWithPortal.screenshotPortal = true;
  SessionFacts gnomeWithExtensionAndPortal = gnomeWithExtension;
  gnomeWithExtensionAndPortal.screenshotPortal = true;
  SessionFacts swayWithPortal = sway;
  swayWithPortal.screenshotPortal = true;
  SessionFacts gnomeWithoutXwayland = gnome;
  gnomeWithoutXwayland.x11Display = false;
  SessionFacts noTypeButACompositor = waylandSession("");
  noTypeButACompositor.sessionType.clear();
  SessionFacts nestedInX11 = x11Session();
  nestedInX11.waylandDisplay = nestedInX11.wlrForeignToplevel = true;  // a compositor in a window
  SessionFacts bareX = x11Session();
  bareX.x11ActiveWindow = bareX.x11IdleTime = false;
  // The administrator's input helper counts for this user.
  SessionFacts gnomeWithHelper = gnome;
  gnomeWithHelper.inputHelper = true;
  SessionFacts gnomeWithHelperWithoutXwayland = gnomeWithoutXwayland;
  gnomeWithHelperWithoutXwayland.inputHelper = true;
  SessionFacts x11WithHelper = x11Session();
  x11WithHelper.inputHelper = true;
  SessionFacts waylandWithoutCompositor = waylandSession("GNOME");
  waylandWithoutCompositor.waylandDisplay = false;  // an X11 program run from a terminal over ssh -X

  using enum DesktopKind;
  const Case cases[] = {
      {"X11", x11Session(), {X11, IdleSource::X11ScreenSaver, WindowSource::X11, InputSource::X11, CaptureSource::X11}},
      {"bare X server", bareX, {X11, IdleSource::None, WindowSource::None, InputSource::X11, CaptureSource::X11}},
      {"no display at all", SessionFacts{}, {}},
      {"sway 1.7",
       sway,
       {Wlroots, IdleSource::KdeIdle, WindowSource::WlrForeignToplevel, InputSource::XwaylandOnly,
        CaptureSource::WlrScreencopy}},
      {"a wlroots compositor with ext-idle-notify",
       newerWlroots,
       {Wlroots, IdleSource::ExtIdleNotifier, WindowSource::WlrForeignToplevel, InputSource::XwaylandOnly,
        CaptureSource::WlrScreencopy}},
      {"KDE Plasma",
       kde,
       {Kde, IdleSource::ExtIdleNotifier, WindowSource::KWinScript, InputSource::XwaylandOnly, CaptureSource::None}},
      {"KDE Plasma without its scripting",
       kdeRefusingScripts,
       {Kde, IdleSource::ExtIdleNotifier, WindowSource::XwaylandOnly, InputSource::XwaylandOnly, CaptureSource::None}},
      {"GNOME",
       gnome,
       {Gnome, IdleSource::MutterIdleMonitor, WindowSource::XwaylandOnly, InputSource::XwaylandOnly,
        CaptureSource::None}},
      {"GNOME with the extension",
       gnomeWithExtension,
       {Gnome, IdleSource::MutterIdleMonitor, WindowSource::GnomeShellExtension, InputSource::XwaylandOnly,
        CaptureSource::GnomeShellExtension}},
      {"KDE Plasma with KWin's screenshots",
       kdeWithScreenShots,
       {Kde, IdleSource::ExtIdleNotifier, WindowSource::KWinScript, InputSource::XwaylandOnly,
        CaptureSource::KWinScreenShot}},
      {"KDE Plasma with the portal only",
       kdeWithPortal,
       {Kde, IdleSource::ExtIdleNotifier, WindowSource::KWinScript, InputSource::XwaylandOnly, CaptureSource::Portal}},
      {"GNOME without the extension, with the portal",
       gnomeWithPortal,
       {Gnome, IdleSource::MutterIdleMonitor, WindowSource::XwaylandOnly, InputSource::XwaylandOnly,
        CaptureSource::Portal}},
      {"GNOME with the extension and the portal",
       gnomeWithExtensionAndPortal,
       {Gnome, IdleSource::MutterIdleMonitor, WindowSource::GnomeShellExtension, InputSource::XwaylandOnly,
        CaptureSource::GnomeShellExtension}},
      {"sway with a portal too",
       swayWithPortal,
       {Wlroots, IdleSource::KdeIdle, WindowSource::WlrForeignToplevel, InputSource::XwaylandOnly,
        CaptureSource::WlrScreencopy}},
      {"GNOME without Xwayland",
       gnomeWithoutXwayland,
       {Gnome, IdleSource::MutterIdleMonitor, WindowSource::None, InputSource::None, CaptureSource::None}},
      {"no session type, a compositor answers",
       noTypeButACompositor,
       {OtherWayland, IdleSource::None, WindowSource::XwaylandOnly, InputSource::XwaylandOnly, CaptureSource::None}},
      {"a compositor nested in an X11 session",
       nestedInX11,
       {X11, IdleSource::X11ScreenSaver, WindowSource::X11, InputSource::X11, CaptureSource::X11}},
      {"GNOME with the input helper",
       gnomeWithHelper,
       {Gnome, IdleSource::MutterIdleMonitor, WindowSource::XwaylandOnly, InputSource::Helper, CaptureSource::None}},
      {"GNOME without Xwayland, with the input helper",
       gnomeWithHelperWithoutXwayland,
       {Gnome, IdleSource::MutterIdleMonitor, WindowSource::None, InputSource::Helper, CaptureSource::None}},
      {"X11 keeps XInput 2 where the input helper is installed too",
       x11WithHelper,
       {X11, IdleSource::X11ScreenSaver, WindowSource::X11, InputSource::X11, CaptureSource::X11}},
      {"a Wayland session whose compositor cannot be reached",
       waylandWithoutCompositor,
       {Gnome, IdleSource::None, WindowSource::XwaylandOnly, InputSource::XwaylandOnly, CaptureSource::None}},
  };
  for (const Case& c : cases) {
    const SensorBackends chosen = chooseBackends(c.facts);
    EXPECT_EQ(chosen, c.chosen) << c.name << ": " << qPrintable(describeBackends(chosen));
  }
}

TEST(DesktopSessionTest, CoverageIsWholeOnlyForASourceThatSeesTheWholeDesktop) {
  SensorBackends x11{DesktopKind::X11, IdleSource::X11ScreenSaver, WindowSource::X11, InputSource::X11,
                     CaptureSource::X11};
  EXPECT_EQ(x11.windowCoverage(), Coverage::Whole);
  EXPECT_EQ(x11.inputCoverage(), Coverage::Whole);
  SensorBackends gnome{DesktopKind::Gnome, IdleSource::MutterIdleMonitor, WindowSource::XwaylandOnly,
                       InputSource::XwaylandOnly, CaptureSource::None};
  EXPECT_EQ(gnome.windowCoverage(), Coverage::Partial);
  EXPECT_EQ(gnome.inputCoverage(), Coverage::Partial);
  EXPECT_EQ(gnome.idleCoverage(), Coverage::Whole);
  EXPECT_EQ(gnome.captureCoverage(), Coverage::Missing);
  EXPECT_EQ(describeBackends(gnome),
            "wayland (gnome): windows Xwayland windows only, keys and clicks XInput 2 on Xwayland (X clients only), "
            "idle time org.gnome.Mutter.IdleMonitor, screenshots none");
  gnome.input = InputSource::Helper;
  EXPECT_EQ(gnome.inputCoverage(), Coverage::Whole);
  EXPECT_TRUE(describeBackends(gnome).contains("keys and clicks corvantix-input-counter"));
}

// Virtual time in seconds: the compositor's events arrive when the test
// says.
TEST(IdleNotificationsTest, IdleSecondsFollowTheIdledAndResumedEvents) {
  IdleNotifications idle(1.0);
  EXPECT_EQ(idle.idleSeconds(10.0), std::nullopt) << "unknown before the notification is armed";
  idle.armed();
  EXPECT_EQ(idle.idleSeconds(10.0), 0.0) << "no event yet: input within the timeout";
  idle.idled(11.0);  // the last input was at 10.0
  EXPECT_DOUBLE_EQ(*idle.idleSeconds(11.0), 1.0);
  EXPECT_DOUBLE_EQ(*idle.idleSeconds(70.0), 60.0);
  idle.resumed();
  EXPECT_EQ(idle.idleSeconds(70.5), 0.0);

  // A resumed with no idled before it is only input.
  idle.resumed();
  EXPECT_EQ(idle.idleSeconds(71.0), 0.0);

  // An idled event that arrives late (the loop was busy) counts from its
  // arrival: short by the delay, never negative, never ahead of time.
  idle.idled(80.0);
  EXPECT_DOUBLE_EQ(*idle.idleSeconds(80.0), 1.0);
  EXPECT_EQ(idle.idleSeconds(78.0), 0.0) << "a reading from before the event is no idle time";

  // The compositor gone: unknown again, not the last figure.
  idle.lost();
  EXPECT_EQ(idle.idleSeconds(90.0), std::nullopt);
  idle.armed();
  EXPECT_EQ(idle.idleSeconds(91.0), 0.0) << "a new notification starts from no idle stretch";
}

// sway's layout tree: the focused window may be tiled deep in a workspace
// or floating; the workspace itself can be focused (no window).
TEST(SwayTreeTest, TheFocusedWindowsProcessIsFound) {
  const auto tree = [](const char* json) { return QJsonDocument::fromJson(json).object(); };
  const std::pair<const char*, std::uint32_t> cases[] = {
      {R"({"nodes":[{"type":"output","nodes":[{"type":"workspace","nodes":[
           {"type":"con","pid":100,"focused":false},
           {"type":"con","nodes":[{"type":"con","pid":200,"focused":true}]}]}]}]})",
       200},
      {R"({"nodes":[{"type":"workspace","nodes":[{"pid":100,"focused":false}],
           "floating_nodes":[{"pid":300,"focused":true}]}]})",
       300},
      {R"({"nodes":[{"type":"workspace","focused":true,"nodes":[{"pid":100,"focused":false}]}]})", 0},
      {R"({"nodes":[]})", 0},
  };
  for (const auto& [json, pid] : cases) EXPECT_EQ(focusedPidIn(tree(json)), pid) << json;
}

}  // namespace
}  // namespace corvantix::host::linux_x11
