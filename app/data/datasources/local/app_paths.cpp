#include "data/datasources/local/app_paths.h"

#include "core/util/private_files.h"
#include "data/datasources/local/sql.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace corvantix {

AppPaths AppPaths::resolve() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) throw DatabaseException(QStringLiteral("no application data folder is available"));
  return resolveAt(QDir(base).filePath(QStringLiteral("CorvantixTracker")));
}

AppPaths AppPaths::resolveAt(const QString& rootDir) {
  const QDir root(rootDir);
  AppPaths paths{root.absolutePath(), root.absoluteFilePath(QStringLiteral("tracker.db")),
                 root.absoluteFilePath(QStringLiteral("screenshots"))};
  if (!makePrivateDir(paths.rootDir) || !makePrivateDir(paths.screenshotsDir)) {
    throw DatabaseException(QStringLiteral("cannot create the folder %1").arg(paths.screenshotsDir));
  }
  // Files written by earlier versions, with the umask's modes.
  tightenFilesIn(paths.rootDir);
  tightenFilesIn(paths.screenshotsDir);
  return paths;
}

QString AppPaths::dbKey(const std::optional<QString>& userId) {
  const QString trimmed = userId.value_or(QString()).trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("anonymous");
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
  QString key = trimmed;
  key.replace(unsafe, QStringLiteral("_"));
  return key;
}

QString AppPaths::dbPathForUser(const std::optional<QString>& userId) const {
  return QDir(rootDir).filePath(QStringLiteral("tracker_") + dbKey(userId) + QStringLiteral(".db"));
}

}  // namespace corvantix
