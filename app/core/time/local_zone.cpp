#include "core/time/local_zone.h"

#include "core/logging/log.h"

#include <QDBusConnection>
#include <QDateTime>

#include <ctime>

namespace corvantix {

LocalZone::LocalZone(QString zoneFile, QObject* parent) : QObject(parent), zoneFile_(std::move(zoneFile)) {
  // (An empty TZ is a zone too: UTC.)
  if (qEnvironmentVariableIsSet("TZ")) return;
  pinnedValue_ = QByteArrayLiteral(":") + QFile::encodeName(zoneFile_);
  readZone();
  pinned_ = true;
  identity_ = identity();
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &LocalZone::reload);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &LocalZone::onFolderChanged);
  watchFile();
  const QString folder = QFileInfo(zoneFile_).absolutePath();
  if (!watcher_.addPath(folder)) qCWarning(lcStartup) << "local zone: cannot watch" << folder;
  // timedated changes the zone by replacing the link; its signal is heard
  // too, where there is a system bus.
  QDBusConnection::systemBus().connect(
      QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
      SLOT(onSystemPropertiesChanged(QString, QVariantMap, QStringList)));
}

QString LocalZone::identity() const {
  // The link's target, and the file's own size and time: any new zone
  // differs in one of them.
  const QFileInfo info(zoneFile_);
  return info.symLinkTarget() + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
         QString::number(info.lastModified().toMSecsSinceEpoch());
}

void LocalZone::watchFile() {
  if (!watcher_.files().contains(zoneFile_) && QFileInfo::exists(zoneFile_)) watcher_.addPath(zoneFile_);
}

void LocalZone::onFolderChanged() {
  // The folder holds other files: only a change of the zone file counts.
  if (identity() != identity_) reload();
  watchFile();
}

void LocalZone::onSystemPropertiesChanged(const QString&, const QVariantMap& changed, const QStringList& invalidated) {
  const QString zone = QStringLiteral("Timezone");
  if (changed.contains(zone) || invalidated.contains(zone)) reload();
}

void LocalZone::readZone() {
  // The C library reads the file again only for a TZ other than the last
  // one it read: another value first, then the file's own.
  qputenv("TZ", QByteArrayLiteral("UTC0"));
  tzset();
  qputenv("TZ", pinnedValue_);
  tzset();
}

void LocalZone::reload() {
  if (!pinned_) return;
  identity_ = identity();
  readZone();
  watchFile();
  qCInfo(lcStartup) << "local time zone changed: now" << QDateTime::currentDateTime().offsetFromUtc() << "s from UTC";
  emit zoneChanged();
}

}  // namespace corvantix
