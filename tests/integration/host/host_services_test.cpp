// The host's desktop services against real peers on private instances: a
// D-Bus daemon standing in for the system and session buses with a fake
// logind, and a PulseAudio server with a null source.
#include "data/datasources/platform/platform_channel.h"
#include "linux/pulse_microphone.h"
#include "main_host_window.h"
#include "platform_tracking_plugin.h"
#include "private_bus.h"
#include "task_runner.h"

#include <corvantix/engine/in_process_messenger.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

namespace corvantix {
namespace {

using testing::PrivateBus;
using testing::pumpUntil;

// logind's Inhibit as far as the host uses it: each inhibitor is one end of
// a pipe, held until every copy of that end is closed.
class FakeLogindManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public:
  ~FakeLogindManager() override {
    for (int fd : watched_) ::close(fd);
  }
  [[nodiscard]] int inhibitors() const { return static_cast<int>(watched_.size()); }
  [[nodiscard]] bool lastHeld() const {
    if (watched_.empty()) return false;
    pollfd watch{watched_.back(), POLLIN, 0};
    return ::poll(&watch, 1, 0) == 0;  // a closed pipe reads as end of file
  }
  QStringList kinds;

 public slots:
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode) {
    kinds << what + " " + mode;
    EXPECT_FALSE(who.isEmpty());
    EXPECT_FALSE(why.isEmpty());
    int ends[2];
    if (::pipe(ends) != 0) return {};
    watched_.push_back(ends[0]);
    QDBusUnixFileDescriptor handed(ends[1]);  // a copy goes out with the answer
    ::close(ends[1]);
    return handed;
  }

 private:
  std::vector<int> watched_;
};

TEST(HostPowerNoticesTest, LogindAndScreenSaverSignalsReachTheAppAfterRegistration) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address().isEmpty());
  // The host's buses are this private one (set before first use).
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

  // A fake logind and screensaver owning their well-known names.
  QDBusConnection fake = QDBusConnection::connectToBus(bus.address(), "fake-services");
  ASSERT_TRUE(fake.isConnected());
  ASSERT_TRUE(fake.registerService("org.freedesktop.login1"));
  ASSERT_TRUE(fake.registerService("org.freedesktop.ScreenSaver"));
  ASSERT_TRUE(fake.registerService("org.gnome.ScreenSaver"));
  FakeLogindManager logind;
  ASSERT_TRUE(fake.registerObject("/org/freedesktop/login1", &logind, QDBusConnection::ExportAllSlots));
  // An impostor without the name is not listened to.
  QDBusConnection impostor = QDBusConnection::connectToBus(bus.address(), "impostor");

  const auto emitSignal = [](QDBusConnection& from, const char* path, const char* interface, const char* name,
                             bool value) {
    QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
    message << value;
    from.send(message);
  };
  const auto prepareForSleep = [&](QDBusConnection& from, bool sleeping) {
    emitSignal(from, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", sleeping);
  };

  InProcessMessenger messenger;
  host::MainHostWindow window;
  host::PluginRegistrar registrar{messenger.hostEnd(), window};
  host::PlatformTrackingPlugin plugin(registrar);
  PlatformChannel channel(messenger.appEnd());

  int sleeps = 0;
  int wakes = 0;
  prepareForSleep(fake, true);  // before registration: nothing
  pumpUntil([] { return false; }, 300);

  channel.registerPowerCallbacks([&] { ++sleeps; }, [&] { ++wakes; });
  pumpUntil([] { return false; }, 2500);  // the host subscribes
  EXPECT_EQ(sleeps, 0);
  // Awake, the host holds a delay for sleep.
  ASSERT_EQ(logind.inhibitors(), 1);
  EXPECT_EQ(logind.kinds, QStringList{"sleep delay"});
  EXPECT_TRUE(logind.lastHeld());

  prepareForSleep(fake, true);
  pumpUntil([&] { return sleeps == 1; });
  pumpUntil([] { return false; }, 200);
  EXPECT_TRUE(logind.lastHeld()) << "the sleep waits until the app has recorded its pause";
  channel.releaseSleepDelay();
  pumpUntil([&] { return !logind.lastHeld(); });
  EXPECT_FALSE(logind.lastHeld());
  prepareForSleep(fake, false);
  pumpUntil([&] { return wakes == 1; });
  pumpUntil([&] { return logind.inhibitors() == 2; });
  EXPECT_TRUE(logind.lastHeld()) << "a new delay after wake";
  emitSignal(fake, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", true);
  pumpUntil([&] { return sleeps == 2; });
  // GNOME's screen shield says the same on its own name.
  emitSignal(fake, "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", false);
  pumpUntil([&] { return wakes == 2; });
  EXPECT_EQ(wakes, 2) << "GNOME's screen shield lifted";
  emitSignal(fake, "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", true);
  pumpUntil([&] { return sleeps == 3; });
  EXPECT_EQ(sleeps, 3) << "GNOME's screen shield up";
  prepareForSleep(impostor, true);
  pumpUntil([] { return false; }, 300);
  EXPECT_EQ(sleeps, 3) << "a sender without the logind name is ignored";
  EXPECT_EQ(wakes, 2);
  // The app answers a screen lock the same way; the delay stays for a sleep.
  channel.releaseSleepDelay();
  pumpUntil([] { return false; }, 200);
  EXPECT_TRUE(logind.lastHeld());
}

// A private PulseAudio server with one silent source, "nullsrc".
void startAudioServer(QProcess& server, const QString& socket) {
  server.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                              "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
                              "module-null-source source_name=nullsrc"});
  ASSERT_TRUE(server.waitForStarted());
  QDeadlineTimer ready(10000);
  while (!QFile::exists(socket) && !ready.hasExpired()) QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(socket)) << server.readAllStandardError().toStdString();
}

// Asks until the answer is `expected` or 5 s have passed.
bool answersWithin5s(host::linux_x11::PulseRecordingMonitor& monitor, bool expected) {
  QDeadlineTimer deadline(5000);
  while (!deadline.hasExpired()) {
    if (monitor.isRecording(std::chrono::milliseconds(200)) == expected) return true;
    QThread::msleep(50);
  }
  return false;
}

TEST(HostMicrophoneTest, TrueWhileARecordingRunsFalseAfterAndWithoutAServer) {
  QTemporaryDir dir;
  const QString socket = dir.filePath("pulse.sock");
  qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
  EXPECT_FALSE(host::linux_x11::isAnyRecordingStreamRunning(std::chrono::milliseconds(500))) << "no server yet";

  QProcess server;
  ASSERT_NO_FATAL_FAILURE(startAudioServer(server, socket));

  InProcessMessenger messenger;
  host::MainHostWindow window;
  host::PluginRegistrar registrar{messenger.hostEnd(), window};
  host::PlatformTrackingPlugin plugin(registrar);
  PlatformChannel channel(messenger.appEnd());
  EXPECT_FALSE(testing::runToCompletion(channel.isMicrophoneInUse()));

  QProcess recorder;
  recorder.start("parecord", {"--device=nullsrc", "/dev/null"});
  ASSERT_TRUE(recorder.waitForStarted());
  bool inUse = false;
  QDeadlineTimer deadline(5000);
  while (!inUse && !deadline.hasExpired()) inUse = testing::runToCompletion(channel.isMicrophoneInUse());
  EXPECT_TRUE(inUse);
  EXPECT_EQ(testing::runToCompletion(channel.sampleDesktop()).microphone, std::optional<bool>(true))
      << "the second's sample says the same";

  recorder.kill();
  recorder.waitForFinished();
  bool stillInUse = true;
  QDeadlineTimer after(5000);
  while (stillInUse && !after.hasExpired()) stillInUse = testing::runToCompletion(channel.isMicrophoneInUse());
  EXPECT_FALSE(stillInUse);

  server.kill();
  server.waitForFinished();
}

TEST(HostMicrophoneTest, OneConnectionFollowsTheServerGoingAndComingBack) {
  QTemporaryDir dir;
  const QString socket = dir.filePath("pulse.sock");
  qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
  host::linux_x11::PulseRecordingMonitor monitor(std::chrono::milliseconds(300));
  EXPECT_EQ(monitor.known(), std::optional<bool>(false)) << "no server: known at once";

  QProcess server;
  ASSERT_NO_FATAL_FAILURE(startAudioServer(server, socket));
  QThread::msleep(400);
  EXPECT_TRUE(answersWithin5s(monitor, false)) << "connected again after the retry interval";
  QProcess recorder;
  recorder.start("parecord", {"--device=nullsrc", "/dev/null"});
  ASSERT_TRUE(recorder.waitForStarted());
  EXPECT_TRUE(answersWithin5s(monitor, true));
  EXPECT_EQ(monitor.known(), std::optional<bool>(true)) << "answered from the connection, without waiting";

  // The server goes away mid-recording (a restart of the audio server).
  server.kill();
  server.waitForFinished();
  EXPECT_TRUE(answersWithin5s(monitor, false));
  recorder.kill();
  recorder.waitForFinished();
  QFile::remove(socket);

  ASSERT_NO_FATAL_FAILURE(startAudioServer(server, socket));
  recorder.start("parecord", {"--device=nullsrc", "/dev/null"});
  ASSERT_TRUE(recorder.waitForStarted());
  EXPECT_TRUE(answersWithin5s(monitor, true)) << "back with the server";
  recorder.kill();
  recorder.waitForFinished();
  EXPECT_TRUE(answersWithin5s(monitor, false));
  server.kill();
  server.waitForFinished();
}

TEST(HostMicrophoneTest, WithoutAServerTheRetriesSpreadOutAndAServerIsStillFound) {
  QTemporaryDir dir;
  const QString socket = dir.filePath("pulse.sock");
  QProcess server;
  ASSERT_NO_FATAL_FAILURE(startAudioServer(server, socket));
  // The server runs, but where the monitor looks there is none.
  qputenv("PULSE_SERVER", ("unix:" + dir.filePath("elsewhere.sock")).toUtf8());
  QElapsedTimer sinceAttempt;
  host::linux_x11::PulseRecordingMonitor monitor(std::chrono::seconds(1));
  EXPECT_EQ(monitor.known(), std::optional<bool>(false)) << "first attempt failed";
  QThread::msleep(1100);
  EXPECT_EQ(monitor.known(), std::optional<bool>(false)) << "second attempt, after 1 s, failed";
  sinceAttempt.start();

  qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
  QThread::msleep(1100);
  if (sinceAttempt.elapsed() < 1900) {
    EXPECT_EQ(monitor.known(), std::optional<bool>(false)) << "the third waits 2 s: no attempt yet";
  }
  QThread::msleep(1000);
  EXPECT_TRUE(answersWithin5s(monitor, false)) << "the third attempt finds the server";
  EXPECT_EQ(monitor.known(), std::optional<bool>(false)) << "connected: known at once";
  server.kill();
  server.waitForFinished();
}

}  // namespace
}  // namespace corvantix

#include "host_services_test.moc"
