#include "standin_portal.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

namespace corvantix::testing {
namespace {

class ScreenshotAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Screenshot")

 public:
  explicit ScreenshotAdaptor(StandinPortalBackend* backend) : QDBusAbstractAdaptor(backend), backend_(backend) {}

 public slots:
  void Screenshot(const QDBusObjectPath&, const QString&, const QString&, const QVariantMap&,
                  const QDBusMessage& call) {
    backend_->answerScreenshot(call);
  }

 private:
  StandinPortalBackend* backend_;
};

class AccessAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Access")

 public:
  explicit AccessAdaptor(StandinPortalBackend* backend) : QDBusAbstractAdaptor(backend), backend_(backend) {}

 public slots:
  void AccessDialog(const QDBusObjectPath&, const QString&, const QString&, const QString&, const QString&,
                    const QString&, const QVariantMap&, const QDBusMessage& call) {
    backend_->answerConsent(call);
  }

 private:
  StandinPortalBackend* backend_;
};

}  // namespace

StandinPortalBackend::StandinPortalBackend(QString dir, Behaviour behaviour)
    : dir_(std::move(dir)), behaviour_(behaviour) {
  new ScreenshotAdaptor(this);
  new AccessAdaptor(this);
}

bool StandinPortalBackend::serve(QDBusConnection bus) {
  bus_ = bus;
  return bus_.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this) &&
         bus_.registerService(QLatin1String(kName));
}

bool StandinPortalBackend::writePortalFile(const QString& portalDir, const QString& desktops) {
  QDir().mkpath(portalDir);
  QFile file(QDir(portalDir).filePath(QStringLiteral("corvantixstandin.portal")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.write(QStringLiteral("[portal]\nDBusName=%1\nInterfaces=org.freedesktop.impl.portal.Screenshot;"
                            "org.freedesktop.impl.portal.Access;\nUseIn=%2\n")
                 .arg(QLatin1String(kName), desktops)
                 .toUtf8());
  return true;
}

bool StandinPortalBackend::askConsent() {
  if (!consented_.exchange(true)) {
    ++consentAsked_;
    qInfo("portal stand-in: consent asked, %s", behaviour_.allow ? "allowed" : "refused");
  }
  return behaviour_.allow;
}

void StandinPortalBackend::answerConsent(const QDBusMessage& call) {
  askConsent();
  call.setDelayedReply(true);
  QTimer::singleShot(behaviour_.delay, this, [this, call] {
    bus_.send(call.createReply({QVariant::fromValue(behaviour_.allow ? 0U : 1U), QVariantMap()}));
  });
}

void StandinPortalBackend::answerScreenshot(const QDBusMessage& call) {
  call.setDelayedReply(true);
  QTimer::singleShot(behaviour_.delay, this, [this, call] {
    // Where the front end did not ask, the desktop's own back end does.
    if (!askConsent()) {
      bus_.send(call.createReply({QVariant::fromValue(1U), QVariantMap()}));
      return;
    }
    QImage picture(behaviour_.size, QImage::Format_RGB32);
    picture.fill(behaviour_.left);
    const QRgb right = behaviour_.right.rgb();
    for (int y = 0; y < picture.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
      std::fill(row + picture.width() / 2, row + picture.width(), right);
    }
    const int number = ++screenshotsTaken_;
    const QString path = QDir(dir_).filePath(QStringLiteral("Screenshot-%1.png").arg(number));
    if (!picture.save(path, "PNG")) {
      bus_.send(call.createReply({QVariant::fromValue(2U), QVariantMap()}));
      return;
    }
    qInfo("portal stand-in: picture %d written", number);
    const QVariantMap results{{QStringLiteral("uri"), QUrl::fromLocalFile(path).toString()}};
    bus_.send(call.createReply({QVariant::fromValue(0U), results}));
  });
}

}  // namespace corvantix::testing

#include "standin_portal.moc"
