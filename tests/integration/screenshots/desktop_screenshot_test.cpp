// Screenshots on Wayland desktops that give them over D-Bus: KWin's
// screenshot interface (against a stand-in for KWin that writes its pixels
// into the pipe after answering, as KWin does), and the desktop portal (the
// real front end, xdg-desktop-portal, with a stand-in for the desktop's back
// end that asks for consent and writes the picture to a file). Each runs
// on a private session bus; each test is a process of its own.
#include "infrastructure/linux/kwin_screenshot.h"
#include "infrastructure/linux/portal_screenshot.h"
#include "linux/session_sensors.h"
#include "private_bus.h"
#include "standin_portal.h"
#include "task_runner.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

namespace corvantix {
namespace {

using testing::PrivateBus;
using testing::StandinPortalBackend;

const QColor kLeft(0x1e, 0x88, 0xe5);
const QColor kRight(0xfb, 0x8c, 0x00);

// Runs an object on a thread of its own with a connection of its own to the
// private bus: the code under test may block on its answer.
template <typename Served>
class ServedOnThread {
 public:
  template <typename... Args>
  ServedOnThread(const QString& address, const QString& name, Args&&... args)
      : object(std::make_unique<Served>(std::forward<Args>(args)...)), name_(name) {
    thread_.start();
    object->moveToThread(&thread_);
    QMetaObject::invokeMethod(
        object.get(), [this, address] { served_ = object->serve(QDBusConnection::connectToBus(address, name_)); },
        Qt::BlockingQueuedConnection);
  }
  ~ServedOnThread() {
    QMetaObject::invokeMethod(
        object.get(),
        [this] {
          object.reset();
          QDBusConnection::disconnectFromBus(name_);
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  [[nodiscard]] bool served() const { return served_; }
  std::unique_ptr<Served> object;

 private:
  QString name_;
  QThread thread_;
  bool served_ = false;
};

// ---- KWin -----------------------------------------------------------------

enum class KWinAnswer { Picture, Refusal, TooFewBytes, NoBytes, NonsenseShape };

// KWin's screenshot object as it behaves: replies with the picture's shape,
// then writes the pixels into the caller's pipe from later events.
class FakeKWinScreenShot : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.ScreenShot2")

 public:
  explicit FakeKWinScreenShot(KWinAnswer answer) : answer_(answer) {}
  bool serve(QDBusConnection bus) {
    bus_ = bus;
    return bus.registerObject(QStringLiteral("/org/kde/KWin/ScreenShot2"), this, QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.kde.KWin"));
  }

 public slots:
  QVariantMap CaptureActiveScreen(const QVariantMap& options, const QDBusUnixFileDescriptor& pipe) {
    if (answer_ == KWinAnswer::Refusal) {
      sendErrorReply(QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized"),
                     QStringLiteral("The process is not authorized to take a screenshot"));
      return {};
    }
    options_ = options;
    // Rows padded past the pixels, as a real frame buffer's may be.
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(kLeft);
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 32; x < picture.width(); ++x) picture.setPixelColor(x, y, kRight);
    }
    const int stride = 64 * 4 + 16;
    QByteArray bytes(stride * picture.height(), '\0');
    for (int y = 0; y < picture.height(); ++y) {
      std::memcpy(bytes.data() + y * stride, picture.constScanLine(y), 64 * 4);
    }
    if (answer_ == KWinAnswer::TooFewBytes) bytes.truncate(bytes.size() / 2);
    pipe_ = pipe;
    QTimer::singleShot(50, this, [this, bytes] {
      if (answer_ == KWinAnswer::NoBytes) return;  // the pipe stays open, silent
      // In two writes, a little apart.
      const qsizetype half = bytes.size() / 2;
      (void)::write(pipe_.fileDescriptor(), bytes.constData(), static_cast<size_t>(half));
      QTimer::singleShot(30, this, [this, bytes, half] {
        (void)::write(pipe_.fileDescriptor(), bytes.constData() + half, static_cast<size_t>(bytes.size() - half));
        pipe_ = QDBusUnixFileDescriptor();
      });
    });
    if (answer_ == KWinAnswer::NonsenseShape) {
      return {{"type", "raw"}, {"width", 0U}, {"height", 48U}, {"stride", 0U}, {"format", 5U}};
    }
    return {{"type", "raw"},
            {"width", 64U},
            {"height", 48U},
            {"stride", static_cast<uint>(stride)},
            {"format", static_cast<uint>(QImage::Format_ARGB32)}};
  }

 public:
  QVariantMap options_;

 private:
  KWinAnswer answer_;
  QDBusConnection bus_{QString()};
  QDBusUnixFileDescriptor pipe_;
};

TEST(KWinScreenshotTest, ThePixelsComeThroughThePipeAndAnythingLessIsNoPicture) {
  struct Case {
    const char* name;
    KWinAnswer answer;
    bool picture;
  };
  const Case cases[] = {
      {"the whole picture", KWinAnswer::Picture, true},
      {"refused (no desktop entry lists the program)", KWinAnswer::Refusal, false},
      {"the pipe closed early", KWinAnswer::TooFewBytes, false},
      {"nothing written", KWinAnswer::NoBytes, false},
      {"a shape that cannot be", KWinAnswer::NonsenseShape, false},
  };
  PrivateBus bus;
  ASSERT_FALSE(bus.address().isEmpty());
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  {
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(grabKWinScreen(std::chrono::seconds(5)).isNull()) << "no KWin on the bus";
    EXPECT_LT(took.elapsed(), 1000) << "an absent KWin is known at once";
  }
  for (const Case& c : cases) {
    ServedOnThread<FakeKWinScreenShot> kwin(bus.address(), QStringLiteral("fake-kwin"), c.answer);
    ASSERT_TRUE(kwin.served()) << c.name;
    const QImage image = grabKWinScreen(std::chrono::milliseconds(1500));
    EXPECT_EQ(!image.isNull(), c.picture) << c.name;
    if (image.isNull()) continue;
    EXPECT_EQ(image.size(), QSize(64, 48)) << c.name;
    EXPECT_EQ(image.format(), QImage::Format_RGB32) << c.name;
    EXPECT_EQ(image.pixelColor(10, 10), kLeft) << c.name;
    EXPECT_EQ(image.pixelColor(50, 40), kRight) << c.name;
    EXPECT_EQ(kwin.object->options_.value("hide-caller-windows"), false) << "the strip is part of the screen";
  }
}

// ---- the portal -----------------------------------------------------------

// A desktop whose portal back end is the stand-in: the front end is started
// by the private bus on the first call, with this environment.
struct PortalDesktop {
  explicit PortalDesktop(bool withBackend = true) {
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toUtf8());  // the permission store
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
    qputenv("XDG_DESKTOP_PORTAL_DIR", QDir(home.path()).filePath("portals").toUtf8());
    qputenv("XDG_CURRENT_DESKTOP", "corvantix-test");
    QDir(home.path()).mkpath("portals");
    QDir(home.path()).mkpath("pictures");
    if (withBackend) StandinPortalBackend::writePortalFile(QDir(home.path()).filePath("portals"), "corvantix-test");
    bus = std::make_unique<PrivateBus>();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
  }
  [[nodiscard]] QString pictures() const { return QDir(home.path()).filePath("pictures"); }
  [[nodiscard]] QStringList leftOver() const { return QDir(pictures()).entryList(QDir::Files); }

  QTemporaryDir home;
  std::unique_ptr<PrivateBus> bus;
};

QImage portalPicture(std::chrono::milliseconds patience) {
  return testing::runToCompletion(portalScreenshot(patience), static_cast<int>(patience.count()) + 5000);
}

TEST(PortalScreenshotTest, ThePicturesComeAfterTheConsentAndNoFileIsLeft) {
  PortalDesktop desktop;
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  ServedOnThread<StandinPortalBackend> backend(desktop.bus->address(), "standin-portal", desktop.pictures());
  ASSERT_TRUE(backend.served());

  EXPECT_TRUE(host::linux_x11::portalTakesScreenshots());
  for (int shot = 1; shot <= 2; ++shot) {
    const QImage image = portalPicture(std::chrono::seconds(20));
    ASSERT_FALSE(image.isNull()) << "picture " << shot;
    EXPECT_EQ(image.size(), QSize(640, 480));
    EXPECT_EQ(image.pixelColor(100, 100), kLeft);
    EXPECT_EQ(image.pixelColor(500, 400), kRight);
    EXPECT_EQ(desktop.leftOver(), QStringList()) << "the portal's file is removed once read";
  }
  EXPECT_EQ(backend.object->screenshotsTaken(), 2);
  EXPECT_FALSE(host::linux_x11::portalScreenshotsRefused());
}

TEST(PortalScreenshotTest, ARefusalIsNoPictureAndTheStoredRefusalIsSeen) {
  PortalDesktop desktop;
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  StandinPortalBackend::Behaviour refusing;
  refusing.allow = false;
  ServedOnThread<StandinPortalBackend> backend(desktop.bus->address(), "standin-portal", desktop.pictures(), refusing);
  ASSERT_TRUE(backend.served());
  EXPECT_TRUE(portalPicture(std::chrono::seconds(20)).isNull()) << "the user said no";
  EXPECT_EQ(backend.object->screenshotsTaken(), 0);

  // A portal that asks keeps the answer in its permission store (the real
  // one here), for programs outside a sandbox under "".
  EXPECT_FALSE(host::linux_x11::portalScreenshotsRefused());
  QDBusMessage store = QDBusMessage::createMethodCall("org.freedesktop.impl.portal.PermissionStore",
                                                      "/org/freedesktop/impl/portal/PermissionStore",
                                                      "org.freedesktop.impl.portal.PermissionStore", "SetPermission");
  store << QString("screenshot") << true << QString("screenshot") << QString() << QStringList{"no"};
  ASSERT_EQ(QDBusConnection::sessionBus().call(store).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(host::linux_x11::portalScreenshotsRefused());
}

TEST(PortalScreenshotTest, ASlowDesktopIsGivenUpOnWithinThePatience) {
  PortalDesktop desktop;
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  StandinPortalBackend::Behaviour slow;
  slow.delay = std::chrono::seconds(4);
  ServedOnThread<StandinPortalBackend> backend(desktop.bus->address(), "standin-portal", desktop.pictures(), slow);
  ASSERT_TRUE(backend.served());
  // The front end is started before the clock runs.
  ASSERT_TRUE(host::linux_x11::portalTakesScreenshots());
  QElapsedTimer took;
  took.start();
  EXPECT_TRUE(portalPicture(std::chrono::milliseconds(1500)).isNull());
  EXPECT_LT(took.elapsed(), 3000);
}

TEST(PortalScreenshotTest, ADesktopWithoutScreenshotsInItsPortalIsKnownAtOnce) {
  PortalDesktop desktop(false);
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  EXPECT_FALSE(host::linux_x11::portalTakesScreenshots());
  QElapsedTimer took;
  took.start();
  EXPECT_TRUE(portalPicture(std::chrono::seconds(20)).isNull());
  EXPECT_LT(took.elapsed(), 5000);
}

}  // namespace
}  // namespace corvantix

#include "desktop_screenshot_test.moc"
