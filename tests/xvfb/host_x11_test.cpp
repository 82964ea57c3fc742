// The host's platform layer against a real X server (Xvfb with openbox),
// driven through the real channel with real input from xdotool.
#include "core/errors/exceptions.h"
#include "data/datasources/platform/platform_channel.h"
#include "infrastructure/linux/x11_idle_data_source.h"
#include "input_event_counter_native.h"
#include "main_host_window.h"
#include "platform_tracking_plugin.h"
#include "task_runner.h"

#include <corvantix/engine/in_process_messenger.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::runToCompletion;

void pump(int ms = 150) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void xdotool(const QStringList& args) {
  run("xdotool", args);
  pump();
}

// Another application's window, with its own title and class.
class XMessage {
 public:
  XMessage(const QString& title, const QString& name) {
    process_.start("xmessage", {"-title", title, "-name", name, "-center", "hello from " + name});
    process_.waitForStarted();
    QDeadlineTimer deadline(5000);
    while (id_.isEmpty() && !deadline.hasExpired()) {
      id_ = run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}).split('\n').value(0);
      if (id_.isEmpty()) QThread::msleep(50);
    }
  }
  ~XMessage() {
    process_.kill();
    process_.waitForFinished();
  }
  [[nodiscard]] const QString& id() const { return id_; }

 private:
  QProcess process_;
  QString id_;
};

class HostX11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under Xvfb"; }

  void SetUp() override {
    window.show();
    pump(300);
  }

  InProcessMessenger messenger;
  host::MainHostWindow window;
  host::PluginRegistrar registrar{messenger.hostEnd(), window};
  host::PlatformTrackingPlugin plugin{registrar};
  PlatformChannel channel{messenger.appEnd()};
};

TEST_F(HostX11Test, CountsKeyAndButtonPressesButNotScrollOrMotion) {
  XMessage other("Other window", "other");
  xdotool({"windowactivate", "--sync", other.id()});
  runToCompletion(channel.resetInputEventCounter());
  runToCompletion(channel.startInputEventCounter());
  pump();

  xdotool({"key", "a", "b", "c"});
  xdotool({"click", "1"});
  xdotool({"click", "3"});
  xdotool({"click", "4"});  // scroll up
  xdotool({"click", "5"});  // scroll down
  xdotool({"mousemove", "10", "10", "mousemove", "200", "150", "mousemove", "300", "300"});
  pump(300);
  EXPECT_EQ(runToCompletion(channel.getInputEventCounts()), (InputEventCounts{3, 2}));

  const InputEventCounts first = runToCompletion(channel.snapshotIntervalInputCounts());
  const InputEventCounts second = runToCompletion(channel.snapshotIntervalInputCounts());
  EXPECT_EQ(first, (InputEventCounts{3, 2}));
  EXPECT_EQ(second, (InputEventCounts{0, 0}));
  EXPECT_EQ(runToCompletion(channel.getInputEventCounts()), (InputEventCounts{3, 2})) << "totals stay";
  EXPECT_EQ(runToCompletion(channel.sampleDesktop()).counts, (InputEventCounts{3, 2})) << "the same in the sample";

  // Presses not yet counted when the interval is reset belong to the interval
  // before: the first press after a read wakes the counter, the next waits
  // for the following read.
  xdotool({"key", "a"});
  xdotool({"key", "b"});
  runToCompletion(channel.resetInputInterval());
  EXPECT_EQ(runToCompletion(channel.snapshotIntervalInputCounts()), (InputEventCounts{0, 0}));
  EXPECT_EQ(runToCompletion(channel.getInputEventCounts()), (InputEventCounts{5, 2}));

  runToCompletion(channel.stopInputEventCounter());
  xdotool({"key", "x"});
  pump(300);
  EXPECT_EQ(runToCompletion(channel.getInputEventCounts()), (InputEventCounts{5, 2})) << "stopped: kept, not counted";
  runToCompletion(channel.resetInputEventCounter());
  EXPECT_EQ(runToCompletion(channel.getInputEventCounts()), (InputEventCounts{0, 0}));
}

TEST_F(HostX11Test, ForegroundWindowFollowsActivation) {
  XMessage writer("Report draft", "writer");
  XMessage reader("Inbox", "reader");
  ASSERT_FALSE(writer.id().isEmpty());
  ASSERT_FALSE(reader.id().isEmpty());

  xdotool({"windowactivate", "--sync", writer.id()});
  auto info = runToCompletion(channel.getForegroundWindow());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->windowTitle, "Report draft");
  EXPECT_EQ(info->processName, "Xmessage");
  EXPECT_FALSE(info->url.has_value()) << "no browser scripting on X11";

  xdotool({"windowactivate", "--sync", reader.id()});
  info = runToCompletion(channel.getForegroundWindow());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->windowTitle, "Inbox");

  // Read again only on a change, and every change is seen: the active
  // window's title, a window no longer active renamed, the active one again.
  xdotool({"set_window", "--name", "Inbox (3)", reader.id()});
  info = runToCompletion(channel.getForegroundWindow());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->windowTitle, "Inbox (3)");
  xdotool({"set_window", "--name", "Report final", writer.id()});
  EXPECT_EQ(runToCompletion(channel.getForegroundWindow())->windowTitle, "Inbox (3)");
  xdotool({"windowactivate", "--sync", writer.id()});
  EXPECT_EQ(runToCompletion(channel.getForegroundWindow())->windowTitle, "Report final");
  xdotool({"set_window", "--classname", "drafts", "--class", "Drafts", writer.id()});
  EXPECT_EQ(runToCompletion(channel.getForegroundWindow())->processName, "Drafts");
  // The second's sample carries the same window.
  const DesktopSampleAnswer sample = runToCompletion(channel.sampleDesktop());
  ASSERT_TRUE(sample.window.has_value());
  EXPECT_EQ(sample.window->processName, "Drafts");
  EXPECT_EQ(sample.window->windowTitle, "Report final");

  // Tracking stopped: the watches go (their events would pile up unread);
  // what changed meanwhile is read when tracking starts again.
  runToCompletion(channel.startInputEventCounter());
  runToCompletion(channel.stopInputEventCounter());
  xdotool({"set_window", "--name", "Report sent", writer.id()});
  EXPECT_EQ(runToCompletion(channel.getForegroundWindow())->windowTitle, "Report sent");
  xdotool({"set_window", "--name", "Report archived", writer.id()});
  EXPECT_EQ(runToCompletion(channel.getForegroundWindow())->windowTitle, "Report archived") << "watched again";
}

TEST_F(HostX11Test, IdleTimeGrowsWithoutInputAndDropsAfterAKey) {
  xdotool({"key", "shift"});
  const auto idleSeconds = [this] {
    std::optional<double> value;
    MethodChannel raw(messenger.appEnd(), kPlatformChannelName);
    raw.invokeMethod("getIdleSeconds", {}, [&](MethodResponse r) { value = std::get<EncodableValue>(r).as<double>(); });
    QDeadlineTimer deadline(2000);
    while (!value && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return value.value_or(-1);
  };
  const double before = idleSeconds();
  QThread::msleep(1200);
  const double later = idleSeconds();
  EXPECT_GE(later, before + 1.0);
  xdotool({"key", "shift"});
  EXPECT_LT(idleSeconds(), 0.5);

  // The app reads the same from the display directly, told by the server's
  // alarm: nothing while the user is active but that it is under a second,
  // and the whole stretch once idle.
  X11SystemIdleDataSource appSide;
  EXPECT_LT(runToCompletion(appSide.getIdleSeconds()), 1.0);
  ASSERT_TRUE(appSide.watchesAlarm()) << "the X server has an idle-time counter";
  QThread::msleep(1300);
  const double idleStretch = runToCompletion(appSide.getIdleSeconds());
  EXPECT_GE(idleStretch, 1.2);
  EXPECT_LT(idleStretch, 2.0);
  QThread::msleep(500);
  EXPECT_NEAR(runToCompletion(appSide.getIdleSeconds()), idleStretch + 0.5, 0.15) << "grows on its own";
  xdotool({"key", "shift"});
  QThread::msleep(100);  // the server's notice on its way
  EXPECT_LT(runToCompletion(appSide.getIdleSeconds()), 1.0);
  QThread::msleep(1300);
  EXPECT_GE(runToCompletion(appSide.getIdleSeconds()), 1.2) << "armed again after each change";
  xdotool({"key", "shift"});
  QThread::msleep(100);
  EXPECT_LT(runToCompletion(appSide.getIdleSeconds()), 1.0);

  // Asked each time instead (a server without the counter), a reading shared
  // for a while: the key pressed within that while is not seen by it, and is
  // seen once it has run out.
  X11SystemIdleDataSource shared(std::chrono::seconds(2), X11SystemIdleDataSource::Watch::ask);
  QThread::msleep(600);
  const double first = runToCompletion(shared.getIdleSeconds());
  EXPECT_GE(first, 0.5);
  EXPECT_FALSE(shared.watchesAlarm());
  QElapsedTimer sinceFirst;
  sinceFirst.start();
  xdotool({"key", "shift"});
  EXPECT_EQ(runToCompletion(shared.getIdleSeconds()), first);
  QThread::msleep(2100);
  const double fresh = runToCompletion(shared.getIdleSeconds());
  EXPECT_NE(fresh, first);
  EXPECT_LT(fresh, first + sinceFirst.elapsed() / 1000.0 - 0.05);  // counted from the key, not from before it
}

TEST_F(HostX11Test, OverlayLevelSetsAndClearsTheWindowState) {
  const QString id = QString::number(window.winId());
  const auto state = [&] {
    pump(300);
    return run("xprop", {"-id", id, "_NET_WM_STATE", "_NET_WM_DESKTOP"});
  };
  // On every workspace: a sticky state, or the "all desktops" number.
  const auto onAllWorkspaces = [](const QString& text) {
    return text.contains("_NET_WM_STATE_STICKY") || text.contains("= 4294967295");
  };
  runToCompletion(channel.setOverlayWindowLevel(true));
  QString text = state();
  EXPECT_TRUE(text.contains("_NET_WM_STATE_ABOVE")) << text.toStdString();
  EXPECT_TRUE(onAllWorkspaces(text)) << text.toStdString();

  // Asked again while it holds, it holds; a state lost meanwhile (here
  // wiped by another client) is asked for again.
  runToCompletion(channel.setOverlayWindowLevel(true));
  text = state();
  EXPECT_TRUE(text.contains("_NET_WM_STATE_ABOVE")) << text.toStdString();
  run("xprop", {"-id", id, "-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE", ""});
  ASSERT_FALSE(state().contains("_NET_WM_STATE_ABOVE"));
  runToCompletion(channel.setOverlayWindowLevel(true));
  text = state();
  EXPECT_TRUE(text.contains("_NET_WM_STATE_ABOVE")) << text.toStdString();
  EXPECT_TRUE(onAllWorkspaces(text)) << text.toStdString();
  // Moved to one workspace by the window manager (the state is told, not
  // read each time: the change of either property is heard).
  run("xdotool", {"set_desktop_for_window", id, "0"});
  ASSERT_FALSE(onAllWorkspaces(state()));
  runToCompletion(channel.setOverlayWindowLevel(true));
  text = state();
  EXPECT_TRUE(onAllWorkspaces(text)) << text.toStdString();

  runToCompletion(channel.setOverlayWindowLevel(false));
  text = state();
  EXPECT_FALSE(text.contains("_NET_WM_STATE_ABOVE")) << text.toStdString();
  EXPECT_FALSE(onAllWorkspaces(text)) << text.toStdString();

  // A call without a proper argument lowers the window.
  runToCompletion(channel.setOverlayWindowLevel(true));
  MethodChannel raw(messenger.appEnd(), kPlatformChannelName);
  raw.invokeMethod("setOverlayWindowLevel", EncodableValue("yes"));
  text = state();
  EXPECT_FALSE(text.contains("_NET_WM_STATE_ABOVE")) << text.toStdString();
}

TEST_F(HostX11Test, PermissionsExistNotOnX11) {
  EXPECT_TRUE(runToCompletion(channel.isAccessibilityGranted()));
  EXPECT_TRUE(runToCompletion(channel.isScreenRecordingGranted()));
  EXPECT_TRUE(runToCompletion(channel.requestAccessibility()));
  EXPECT_FALSE(runToCompletion(channel.resetMacPermissions()));
  EXPECT_NO_THROW(runToCompletion(channel.openAccessibilitySettings()));
}

// What the Permissions tab shows on X11, read from the display: everything
// on this one (openbox names the active window); on a bare X server without
// a window manager or the screen-saver extension, those two rows fail.
TEST_F(HostX11Test, DesktopCapabilitiesAreReadFromTheDisplay) {
  constexpr Coverage whole = Coverage::Whole;
  constexpr Coverage missing = Coverage::Missing;
  EXPECT_EQ(runToCompletion(channel.getDesktopCapabilities()),
            (DesktopCapabilities{whole, whole, whole, whole, DesktopKind::X11}));

  QProcess bare;
  bare.start("Xvfb", {"-displayfd", "1", "-extension", "MIT-SCREEN-SAVER", "-nolisten", "tcp"});
  ASSERT_TRUE(bare.waitForReadyRead(10000)) << "a second Xvfb did not start";
  const QByteArray number = bare.readLine().trimmed();
  const QByteArray display = qgetenv("DISPLAY");
  qputenv("DISPLAY", ":" + number);
  std::optional<DesktopCapabilities> found;
  {
    InProcessMessenger bareMessenger;
    host::PluginRegistrar bareRegistrar{bareMessenger.hostEnd(), window};
    host::PlatformTrackingPlugin barePlugin{bareRegistrar};
    PlatformChannel bareChannel{bareMessenger.appEnd()};
    found = runToCompletion(bareChannel.getDesktopCapabilities());
  }
  qputenv("DISPLAY", display);
  bare.terminate();
  bare.waitForFinished();
  EXPECT_EQ(found, (DesktopCapabilities{missing, whole, missing, whole, DesktopKind::X11}));
}

}  // namespace
}  // namespace corvantix
