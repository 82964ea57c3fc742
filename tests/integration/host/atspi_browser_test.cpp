// The browser's page address read over the accessibility bus, against a
// recording stand-in for the bus's registry and a browser's tree on a
// private bus (which is the session bus and the accessibility bus here).
// The stand-in answers later, from its own thread, as a browser's UI thread
// does, and can be told to take its time or not to answer at all.
#include "linux/atspi_browser.h"
#include "private_bus.h"
#include "task_runner.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

struct AtspiRef {
  QString service;
  QDBusObjectPath path;
};
Q_DECLARE_METATYPE(AtspiRef)
using AtspiRefs = QList<AtspiRef>;
struct AtspiRelation {
  uint type = 0;
  AtspiRefs targets;
};
Q_DECLARE_METATYPE(AtspiRelation)
using AtspiRelations = QList<AtspiRelation>;

QDBusArgument& operator<<(QDBusArgument& argument, const AtspiRef& ref) {
  argument.beginStructure();
  argument << ref.service << ref.path;
  argument.endStructure();
  return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, AtspiRef& ref) {
  argument.beginStructure();
  argument >> ref.service >> ref.path;
  argument.endStructure();
  return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const AtspiRelation& relation) {
  argument.beginStructure();
  argument << relation.type << relation.targets;
  argument.endStructure();
  return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, AtspiRelation& relation) {
  argument.beginStructure();
  argument >> relation.type >> relation.targets;
  argument.endStructure();
  return argument;
}

namespace corvantix {
namespace {

using host::linux_x11::AtspiBrowserReader;
using host::linux_x11::BrowserAddresses;
using host::linux_x11::ForegroundWindow;
using host::linux_x11::recordableAddress;
using testing::PrivateBus;

// One browser window: its title and the address of the page it shows
// (empty: no page in its tree yet).
struct Window {
  QString title;
  QString address;
  QString attribute = QStringLiteral("DocURL");  // Firefox's; Chromium says URI
};

// The registry and one browser's tree, served from a thread of its own.
// Every call is recorded; answers come after `delay`, or never when
// `silent`.
class FakeAccessibilityBus : public QDBusVirtualObject {
 public:
  void set(QList<Window> windows, std::chrono::milliseconds delay = std::chrono::milliseconds(20),
           bool silent = false) {
    QMutexLocker lock(&mutex_);
    windows_ = std::move(windows);
    delay_ = delay;
    silent_ = silent;
  }
  QStringList calls() {
    QMutexLocker lock(&mutex_);
    return calls_;
  }
  void clearCalls() {
    QMutexLocker lock(&mutex_);
    calls_.clear();
  }

  bool serve(const QString& address) {
    registry_ = QDBusConnection::connectToBus(address, QStringLiteral("fake-registry"));
    browser_ = QDBusConnection::connectToBus(address, QStringLiteral("fake-browser"));
    return registry_.registerService(QStringLiteral("org.a11y.atspi.Registry")) &&
           registry_.registerService(QStringLiteral("org.a11y.Bus")) &&
           registry_.registerVirtualObject(QStringLiteral("/org/a11y"), this, QDBusConnection::SubPath) &&
           browser_.registerVirtualObject(QStringLiteral("/org/a11y/atspi/accessible"), this, QDBusConnection::SubPath);
  }
  void stop() {
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-registry"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-browser"));
  }

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    QMutexLocker lock(&mutex_);
    calls_ << message.member();
    if (silent_) return true;  // never answered
    QDBusMessage reply = answer(message, connection);
    QDBusConnection bus = connection;
    message.setDelayedReply(true);
    QTimer::singleShot(delay_, this, [bus, reply]() mutable { bus.send(reply); });
    return true;
  }

 private:
  QDBusMessage answer(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString path = message.path();
    const QString member = message.member();
    const QString browser = browser_.baseService();
    if (member == QLatin1String("GetAddress"))
      return message.createReply(QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")));
    if (connection.baseService() == registry_.baseService()) {
      // The registry's root: the applications on the bus.
      return message.createReply(
          QVariant::fromValue(AtspiRefs{{browser, QDBusObjectPath("/org/a11y/atspi/accessible/root")}}));
    }
    if (path.endsWith(QLatin1String("/root")) && member == QLatin1String("GetChildren")) {
      AtspiRefs frames;
      // A nameless pop-up first, as Chromium has.
      frames << AtspiRef{browser, QDBusObjectPath("/org/a11y/atspi/accessible/popup")};
      for (int i = 0; i < windows_.size(); ++i) {
        frames << AtspiRef{browser, QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/frame%1").arg(i))};
      }
      return message.createReply(QVariant::fromValue(frames));
    }
    const int frame = path.section(QLatin1String("frame"), 1).toInt();
    const int document = path.section(QLatin1String("document"), 1).toInt();
    if (member == QLatin1String("Get")) {
      const QString name = path.contains(QLatin1String("frame")) ? windows_.value(frame).title : QString();
      return message.createReply(QVariant::fromValue(QDBusVariant(name)));
    }
    if (member == QLatin1String("GetRelationSet")) {
      AtspiRelations relations{{7, {{browser, QDBusObjectPath("/org/a11y/atspi/accessible/root")}}}};
      if (!windows_.value(frame).address.isEmpty()) {
        relations << AtspiRelation{
            13, {{browser, QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/document%1").arg(frame))}}};
      }
      return message.createReply(QVariant::fromValue(relations));
    }
    if (member == QLatin1String("GetAttributes")) {
      const Window& window = windows_.value(document);
      QMap<QString, QString> attributes{{QStringLiteral("MimeType"), QStringLiteral("text/html")}};
      attributes.insert(window.attribute, window.address);
      return message.createReply(QVariant::fromValue(attributes));
    }
    return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
  }

  QMutex mutex_;
  QList<Window> windows_;
  std::chrono::milliseconds delay_{20};
  bool silent_ = false;
  QStringList calls_;
  QDBusConnection registry_{QString()};
  QDBusConnection browser_{QString()};
};

class AtspiBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qDBusRegisterMetaType<AtspiRef>();
    qDBusRegisterMetaType<AtspiRefs>();
    qDBusRegisterMetaType<AtspiRelation>();
    qDBusRegisterMetaType<AtspiRelations>();
    qDBusRegisterMetaType<QMap<QString, QString>>();
    ASSERT_FALSE(bus.address().isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    thread.start();
    fake.moveToThread(&thread);
    bool served = false;
    QMetaObject::invokeMethod(
        &fake, [&] { served = fake.serve(bus.address()); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(served);
  }
  void TearDown() override {
    QMetaObject::invokeMethod(
        &fake, [&] { fake.stop(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
  }
  // This process is the browser: every connection's process is this one.
  static std::uint32_t browserPid() { return static_cast<std::uint32_t>(::getpid()); }

  PrivateBus bus;
  QThread thread;
  FakeAccessibilityBus fake;
};

TEST_F(AtspiBrowserTest, TheShownPageOfTheWindowWithTheTitleIsRead) {
  struct Case {
    const char* name;
    QList<Window> windows;
    QString title;
    std::optional<QString> address;
  };
  const Case cases[] = {
      {"Firefox's attribute",
       {{"Page One — Mozilla Firefox", "http://127.0.0.1:8765/index.html?q=1#sec"}},
       "Page One — Mozilla Firefox",
       "http://127.0.0.1:8765/index.html?q=1#sec"},
      {"Chromium's attribute",
       {{"Page Two - Chromium", "http://127.0.0.1:8765/two.html", "URI"}},
       "Page Two - Chromium",
       "http://127.0.0.1:8765/two.html"},
      {"the window with the title among two",
       {{"Mail - Chromium", "https://mail.example.com/inbox"}, {"Docs - Chromium", "https://docs.example.com/d/1"}},
       "Docs - Chromium",
       "https://docs.example.com/d/1"},
      {"the only window, its title changed since",
       {{"Old title - Chromium", "https://example.com/"}},
       "New title - Chromium",
       "https://example.com/"},
      {"two windows, neither with the title", {{"A", "https://a.example/"}, {"B", "https://b.example/"}}, "C", {}},
      {"a window whose page is not in the tree", {{"Blank - Chromium", ""}}, "Blank - Chromium", {}},
  };
  for (const Case& c : cases) {
    fake.set(c.windows);
    AtspiBrowserReader reader;
    EXPECT_EQ(testing::runToCompletion(reader.read(browserPid(), c.title, std::chrono::seconds(3))), c.address)
        << c.name;
  }
  fake.set({{"Page One", "https://example.com/"}});
  AtspiBrowserReader reader;
  EXPECT_EQ(testing::runToCompletion(reader.read(browserPid() + 1, "Page One", std::chrono::seconds(3))), std::nullopt)
      << "another process's window";
  for (const QString& call : fake.calls()) {
    EXPECT_FALSE(call.contains(QLatin1String("Register"))) << "no event listener on the bus: " << qPrintable(call);
  }
}

TEST_F(AtspiBrowserTest, ABrowserThatHangsIsGivenUpOnWithinThePatience) {
  AtspiBrowserReader reader;
  for (const bool silent : {false, true}) {
    // Slow: each answer takes longer than the whole read may.
    fake.set({{"Page", "https://example.com/"}}, std::chrono::milliseconds(400), silent);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(testing::runToCompletion(reader.read(browserPid(), "Page", std::chrono::milliseconds(500))), std::nullopt)
        << (silent ? "silent" : "slow");
    EXPECT_LT(took.elapsed(), 1500) << (silent ? "silent" : "slow");
  }
  // And the next read, once it answers again, works.
  fake.set({{"Page", "https://example.com/"}});
  EXPECT_EQ(testing::runToCompletion(reader.read(browserPid(), "Page", std::chrono::seconds(3))),
            std::optional<QString>("https://example.com/"));
}

// The per-second reading never waits: a new window or title has no address
// until its read ends; then the address stays, with no more calls, while
// the title stays.
TEST_F(AtspiBrowserTest, TheSecondsReadingNeverWaitsAndAsksOncePerTitle) {
  fake.set({{"Search - Chromium", "https://search.example/results?q=salary#top", "URI"}},
           std::chrono::milliseconds(50));
  BrowserAddresses addresses(std::chrono::seconds(3));
  ForegroundWindow window{"chromium", "Search - Chromium", "Chromium", browserPid()};
  EXPECT_EQ(addresses.addressOf(window), std::nullopt) << "not waited for";
  EXPECT_EQ(addresses.lastReadFound(), std::nullopt);
  ASSERT_TRUE(testing::pumpUntil([&] { return addresses.lastReadFound().has_value(); }));
  EXPECT_EQ(addresses.addressOf(window), std::optional<QString>("https://search.example/results"))
      << "without its query or fragment";
  fake.clearCalls();
  for (int second = 0; second < 5; ++second) EXPECT_TRUE(addresses.addressOf(window).has_value());
  EXPECT_EQ(fake.calls(), QStringList()) << "an unchanged title asks nothing";

  ForegroundWindow editor{"org.gnome.TextEditor", "notes.txt", "Text Editor", browserPid()};
  EXPECT_EQ(addresses.addressOf(editor), std::nullopt) << "not a browser";
  EXPECT_EQ(fake.calls(), QStringList());
}

TEST(RecordableAddressTest, KeepsSchemeHostAndPathOnly) {
  const std::pair<const char*, std::optional<QString>> cases[] = {
      {"https://mail.example.com/inbox?token=abc#msg-1", "https://mail.example.com/inbox"},
      {"http://127.0.0.1:8765/index.html?q=1&r=two#sec", "http://127.0.0.1:8765/index.html"},
      {"https://user:secret@example.com/a", "https://example.com/a"},
      {"file:///home/me/notes.html", std::nullopt},
      {"about:blank", std::nullopt},
      {"chrome://settings/", std::nullopt},
      {"moz-extension://1234/popup.html", std::nullopt},
      {"", std::nullopt},
      {"not an address", std::nullopt},
  };
  for (const auto& [address, kept] : cases) EXPECT_EQ(recordableAddress(QString::fromUtf8(address)), kept) << address;
}

}  // namespace
}  // namespace corvantix
