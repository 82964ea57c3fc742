// The window in front on KDE Plasma, through a script the host loads into
// KWin, against a stand-in for KWin on a private session bus: KWin's
// scripting interface on a thread of its own (the host asks it with blocking
// calls, as at start), which "runs" the script by calling the host back as
// KWin would.
#include "linux/kwin_window_watcher.h"
#include "private_bus.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace corvantix {
namespace {

using host::linux_x11::KWinWindowWatcher;
using testing::PrivateBus;
using testing::pumpUntil;

// org.kde.kwin.Scripting and one loaded script, as KWin 5.27 exports them.
class FakeKWinScripting : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")

 public:
  QString scriptText;  // read from the file at load, as KWin reads it
  QString plugin;
  bool refuse = false;

 public slots:
  int loadScript(const QString& path, const QString& pluginName) {
    if (refuse) return -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    scriptText = QString::fromUtf8(file.readAll());
    plugin = pluginName;
    return 0;
  }
  bool unloadScript(const QString&) { return true; }
};

class FakeKWinScript : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")

 public:
  int runs = 0;

 public slots:
  void run() { ++runs; }
};

// KWin on its own thread and connection, owning org.kde.KWin.
class FakeKWin {
 public:
  explicit FakeKWin(const QString& address) {
    thread_.start();
    scripting_.moveToThread(&thread_);
    script_.moveToThread(&thread_);
    QMetaObject::invokeMethod(
        &scripting_,
        [this, address] {
          QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("fake-kwin"));
          bus.registerService(QStringLiteral("org.kde.KWin"));
          bus.registerObject(QStringLiteral("/Scripting"), &scripting_, QDBusConnection::ExportAllSlots);
          bus.registerObject(QStringLiteral("/Scripting/Script0"), &script_, QDBusConnection::ExportAllSlots);
        },
        Qt::BlockingQueuedConnection);
  }
  ~FakeKWin() {
    QMetaObject::invokeMethod(
        &scripting_, [] { QDBusConnection::disconnectFromBus(QStringLiteral("fake-kwin")); },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  // What the loaded script's callDBus does: the host's object, called from
  // KWin's connection.
  void report(const QString& service, const QString& caption, const QString& resourceClass, const QString& resourceName,
              int pid) {
    QMetaObject::invokeMethod(
        &scripting_,
        [=] {
          QDBusMessage call = QDBusMessage::createMethodCall(service, QLatin1String(KWinWindowWatcher::kPath),
                                                             QStringLiteral("com.corvantix.Tracker.KWinWindow"),
                                                             QStringLiteral("Activated"));
          call << caption << resourceClass << resourceName << pid;
          QDBusConnection(QStringLiteral("fake-kwin")).send(call);
        },
        Qt::BlockingQueuedConnection);
  }
  FakeKWinScripting scripting_;
  FakeKWinScript script_;

 private:
  QThread thread_;
};

QString titleOf(const KWinWindowWatcher& watcher) {
  const auto window = watcher.foregroundWindow();
  return window ? window->processName + " | " + window->appDisplayName + " | " + window->windowTitle : QString();
}

TEST(KWinWindowTest, TheScriptReportsTheActiveWindowAndOnlyKWinIsHeard) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address().isEmpty());
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
  // The process's session bus is this one only if nothing used another
  // before (each test runs in a process of its own).
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  FakeKWin kwin(bus.address());

  KWinWindowWatcher watcher;
  ASSERT_TRUE(watcher.start());
  EXPECT_EQ(kwin.script_.runs, 1);
  const QString self = QDBusConnection::sessionBus().baseService();
  // The script calls this connection back, on both Plasma generations'
  // activation signal, and for caption changes of the active window.
  EXPECT_TRUE(kwin.scripting_.scriptText.contains("var service = \"" + self + "\";"));
  EXPECT_TRUE(kwin.scripting_.scriptText.contains("workspace.windowActivated"));
  EXPECT_TRUE(kwin.scripting_.scriptText.contains("workspace.clientActivated"));
  EXPECT_TRUE(kwin.scripting_.scriptText.contains("captionChanged"));
  EXPECT_EQ(kwin.scripting_.plugin, QStringLiteral("corvantix-tracker-%1").arg(::getpid()));
  EXPECT_EQ(watcher.foregroundWindow(), std::nullopt) << "nothing reported yet";

  kwin.report(self, "Budget.ods - LibreOffice Calc", "libreoffice-calc", "libreoffice", 0);
  ASSERT_TRUE(pumpUntil([&] { return watcher.foregroundWindow().has_value(); }));
  EXPECT_EQ(titleOf(watcher), "libreoffice-calc | libreoffice-calc | Budget.ods - LibreOffice Calc");

  // Another client of the bus cannot say which window is in front.
  QDBusConnection impostor = QDBusConnection::connectToBus(bus.address(), QStringLiteral("impostor"));
  QDBusMessage forged =
      QDBusMessage::createMethodCall(self, QLatin1String(KWinWindowWatcher::kPath),
                                     QStringLiteral("com.corvantix.Tracker.KWinWindow"), QStringLiteral("Activated"));
  forged << QStringLiteral("Forged") << QStringLiteral("forged") << QString() << 0;
  impostor.send(forged);
  pumpUntil([] { return false; }, 300);
  EXPECT_EQ(titleOf(watcher), "libreoffice-calc | libreoffice-calc | Budget.ods - LibreOffice Calc");

  // No class: the process's name; no window active: none.
  const QString process = [] {
    QFile comm(QStringLiteral("/proc/self/comm"));
    comm.open(QIODevice::ReadOnly);
    return QString::fromUtf8(comm.readAll()).trimmed();
  }();
  kwin.report(self, "a window", "", "", static_cast<int>(::getpid()));
  ASSERT_TRUE(pumpUntil([&] { return titleOf(watcher).endsWith("| a window"); }));
  EXPECT_EQ(titleOf(watcher), process + " | " + process + " | a window");
  kwin.report(self, "", "", "", 0);
  ASSERT_TRUE(pumpUntil([&] { return !watcher.foregroundWindow().has_value(); }));
  QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

TEST(KWinWindowTest, AScriptKWinRefusesIsAFailedStart) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address().isEmpty());
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
  // The process's session bus is this one only if nothing used another
  // before (each test runs in a process of its own).
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  FakeKWin kwin(bus.address());
  kwin.scripting_.refuse = true;
  KWinWindowWatcher watcher;
  EXPECT_FALSE(watcher.start());
  EXPECT_EQ(kwin.script_.runs, 0);
}

}  // namespace
}  // namespace corvantix

#include "kwin_window_test.moc"
