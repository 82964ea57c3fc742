// Notifications: what is said and when (over virtual time), and the calls a
// real notification server receives on a private session bus.
#include "core/desktop/desktop_notifier.h"
#include "in_memory_preferences_store.h"
#include "presentation/tracking_notifications.h"
#include "virtual_clock.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using namespace std::chrono_literals;
using Kind = DesktopNotifier::Kind;

struct Said {
  Kind kind;
  QString summary;
  QString body;
};

class TrackingNotificationsTest : public ::testing::Test {
 protected:
  TrackingNotificationsTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  QStringList summaries() const {
    QStringList out;
    for (const Said& s : said) out << s.summary;
    return out;
  }
  static TrackingSession session(SessionStatus status) {
    TrackingSession s;
    s.status = status;
    return s;
  }

  testing::VirtualClock clock;
  std::vector<Said> said;
  TrackingNotifications notifications{[this](Kind kind, const QString& summary, const QString& body) {
                                        said.push_back({kind, summary, body});
                                      },
                                      clock};
};

TEST_F(TrackingNotificationsTest, TrackingStartPauseResumeAndStopAreEachSaidOnce) {
  notifications.onSession(session(SessionStatus::running));
  notifications.onSession(session(SessionStatus::running));  // the same state again: nothing
  notifications.onSession(session(SessionStatus::paused));
  notifications.onSession(session(SessionStatus::running));
  notifications.onSession(std::nullopt);
  notifications.onSession(std::nullopt);
  EXPECT_EQ(summaries(), (QStringList{"Tracking started", "Tracking paused", "Tracking resumed", "Tracking stopped"}));
  for (const Said& s : said) EXPECT_EQ(s.kind, Kind::tracking);

  said.clear();
  notifications.onScreenshot(QDateTime(QDate(2026, 3, 2), QTime(10, 42)));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].kind, Kind::screenshot);
  EXPECT_EQ(said[0].summary, "Screenshot taken");
  EXPECT_EQ(said[0].body, "10:42 AM");
}

TEST_F(TrackingNotificationsTest, OfflineIsSaidOnceAfterFiveMinutesWhileTracking) {
  const QString offline = QStringLiteral("Working offline — your activity is kept and sent later");
  // Unreachable while not tracking: nothing.
  notifications.onReachable(false);
  clock.advance(10min);
  EXPECT_TRUE(said.empty());

  // Tracking starts while unreachable: five minutes from then, once.
  notifications.onSession(session(SessionStatus::running));
  said.clear();
  clock.advance(4min + 59s);
  EXPECT_TRUE(said.empty());
  clock.advance(1s);
  EXPECT_EQ(summaries(), QStringList{offline});
  clock.advance(30min);
  EXPECT_EQ(said.size(), 1u) << "once per stretch offline";

  // Back, then away again for less than five minutes: nothing; a pause
  // during a stretch offline stops the count.
  notifications.onReachable(true);
  notifications.onReachable(false);
  clock.advance(3min);
  notifications.onReachable(true);
  clock.advance(10min);
  notifications.onReachable(false);
  clock.advance(2min);
  notifications.onSession(session(SessionStatus::paused));
  said.clear();
  clock.advance(10min);
  EXPECT_TRUE(said.empty());
  // Tracking again, still offline: a new count, then said once more.
  notifications.onSession(session(SessionStatus::running));
  said.clear();
  clock.advance(5min);
  EXPECT_EQ(summaries(), QStringList{offline});
  EXPECT_EQ(said.back().kind, Kind::offline);
}

// A notification server that records each call, on its own connection.
class RecordingServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Call {
    QString app, icon, summary, body;
  };
  std::vector<Call> calls;

 public slots:
  uint Notify(const QString& app, uint, const QString& icon, const QString& summary, const QString& body,
              const QStringList&, const QVariantMap&, int) {
    calls.push_back({app, icon, summary, body});
    return static_cast<uint>(calls.size());
  }
};

// A private session bus, gone with the test.
class PrivateBus {
 public:
  PrivateBus() {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) return;
    daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    if (!daemon_.waitForReadyRead(5000)) return;
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    daemon_.kill();
    daemon_.waitForFinished();
  }
  [[nodiscard]] QDBusConnection connect(const QString& name) const {
    return QDBusConnection::connectToBus(address_, name);
  }
  [[nodiscard]] bool up() const { return !address_.isEmpty(); }

 private:
  QProcess daemon_;
  QString address_;
};

bool pumpUntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

TEST(DesktopNotifierTest, TheServerReceivesWhatIsOnAndNothingThatIsSwitchedOff) {
  PrivateBus bus;
  if (!bus.up()) GTEST_SKIP() << "no dbus-daemon";
  QDBusConnection serverSide = bus.connect("notification-server");
  RecordingServer server;
  ASSERT_TRUE(serverSide.registerObject("/org/freedesktop/Notifications", &server, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(serverSide.registerService("org.freedesktop.Notifications"));

  testing::InMemoryPreferencesStore preferences;
  DesktopNotifier notifier(preferences, bus.connect("tracker"));
  EXPECT_TRUE(notifier.isEnabled(Kind::screenshot)) << "on by default";
  notifier.notify(Kind::screenshot, "Screenshot taken", "10:42 AM");
  ASSERT_TRUE(pumpUntil([&] { return server.calls.size() == 1; }, 5000));
  EXPECT_EQ(server.calls[0].app, "Corvantix Tracker");
  EXPECT_EQ(server.calls[0].icon, "corvantix-tracker");
  EXPECT_EQ(server.calls[0].summary, "Screenshot taken");
  EXPECT_EQ(server.calls[0].body, "10:42 AM");

  notifier.setEnabled(Kind::screenshot, false);
  EXPECT_FALSE(DesktopNotifier(preferences, bus.connect("again")).isEnabled(Kind::screenshot)) << "kept";
  notifier.notify(Kind::screenshot, "Screenshot taken", "10:45 AM");
  notifier.notify(Kind::tracking, "Tracking stopped", "");
  ASSERT_TRUE(pumpUntil([&] { return server.calls.size() == 2; }, 5000));
  pumpUntil([] { return false; }, 300);
  ASSERT_EQ(server.calls.size(), 2u);
  EXPECT_EQ(server.calls[1].summary, "Tracking stopped") << "only what is switched on";
  serverSide.unregisterService("org.freedesktop.Notifications");

  // No notification service on the bus: nothing shown, nothing fails.
  notifier.notify(Kind::tracking, "Tracking started", "");
  pumpUntil([] { return false; }, 300);
  EXPECT_EQ(server.calls.size(), 2u);
}

}  // namespace
}  // namespace corvantix

#include "notifications_test.moc"
