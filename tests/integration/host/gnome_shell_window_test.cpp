// The window in front on GNOME, asked of the program's Shell extension,
// against a stand-in for the Shell on a private session bus (on a thread of
// its own: the host's first question waits for the answer).
#include "linux/gnome_shell_window.h"
#include "private_bus.h"
#include "task_runner.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using host::linux_x11::GnomeShellWindow;
using testing::PrivateBus;
using testing::pumpUntil;

// The extension's object: answers with the window set by the test, or
// refuses as the extension refuses an executable it does not know.
class FakeShellWindow : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.corvantix.Tracker.ShellWindow")

 public:
  void set(QString appId, QString title, uint pid, bool refuse = false) {
    QMutexLocker lock(&mutex_);
    appId_ = std::move(appId);
    title_ = std::move(title);
    pid_ = pid;
    refuse_ = refuse;
  }

 public slots:
  QString FocusedWindow(QString& title, uint& pid) {
    QMutexLocker lock(&mutex_);
    if (refuse_) {
      sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("not you"));
      return {};
    }
    title = title_;
    pid = pid_;
    return appId_;
  }

 private:
  QMutex mutex_;
  QString appId_;
  QString title_;
  uint pid_ = 0;
  bool refuse_ = false;
};

class FakeShell {
 public:
  explicit FakeShell(const QString& address) {
    thread_.start();
    window.moveToThread(&thread_);
    QMetaObject::invokeMethod(
        &window,
        [this, address] {
          QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("fake-shell"));
          bus.registerService(QStringLiteral("org.gnome.Shell"));
          bus.registerObject(QLatin1String(GnomeShellWindow::kPath), &window, QDBusConnection::ExportAllSlots);
        },
        Qt::BlockingQueuedConnection);
  }
  ~FakeShell() {
    QMetaObject::invokeMethod(
        &window, [] { QDBusConnection::disconnectFromBus(QStringLiteral("fake-shell")); },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  FakeShellWindow window;

 private:
  QThread thread_;
};

QString shown(GnomeShellWindow& reader) {
  const auto window = reader.foregroundWindow();
  return window ? window->processName + " | " + window->appDisplayName + " | " + window->windowTitle : QString();
}

TEST(GnomeShellWindowTest, EachReadAsksAgainAndAnswersWithTheLastAnswer) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address().isEmpty());
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
  // The process's session bus is this one only if nothing used another
  // before (each test runs in a process of its own).
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  FakeShell shell(bus.address());
  shell.window.set("org.gnome.TextEditor", "notes.txt", 0);

  GnomeShellWindow reader;
  ASSERT_TRUE(reader.start());
  EXPECT_EQ(shown(reader), "org.gnome.TextEditor | org.gnome.TextEditor | notes.txt") << "the first answer, waited for";

  // A change shows at the read after the answer came.
  shell.window.set("com.example.Terminal", "~/src", 0);
  ASSERT_TRUE(pumpUntil([&] { return shown(reader) == "com.example.Terminal | com.example.Terminal | ~/src"; }));

  // No window in front: none, not the last one.
  shell.window.set("", "", 0);
  ASSERT_TRUE(pumpUntil([&] { return !reader.foregroundWindow().has_value(); }));

  // The extension turned off or refusing: unknown, not the last window.
  shell.window.set("com.example.Terminal", "~/src", 0);
  ASSERT_TRUE(pumpUntil([&] { return reader.foregroundWindow().has_value(); }));
  shell.window.set("com.example.Terminal", "~/src", 0, true);
  ASSERT_TRUE(pumpUntil([&] { return !reader.foregroundWindow().has_value(); }));
}

TEST(GnomeShellWindowTest, AnExtensionThatRefusesOrIsAbsentIsAFailedStart) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address().isEmpty());
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
  // The process's session bus is this one only if nothing used another
  // before (each test runs in a process of its own).
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  {
    GnomeShellWindow reader;
    EXPECT_FALSE(reader.start()) << "no Shell on the bus";
  }
  FakeShell shell(bus.address());
  shell.window.set("com.example.Terminal", "~/src", 0, true);
  GnomeShellWindow reader;
  EXPECT_FALSE(reader.start());
}

}  // namespace
}  // namespace corvantix

#include "gnome_shell_window_test.moc"
