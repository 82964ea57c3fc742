#include "data/datasources/local/database_manager.h"

#include "core/logging/log.h"
#include "core/util/private_files.h"
#include "data/datasources/local/schema.h"
#include "data/datasources/local/sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <atomic>

namespace corvantix {
namespace {

const QStringList kJournalSuffixes{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

QString nextConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("corvantix-db-%1").arg(++counter);
}

}  // namespace

DatabaseManager::DatabaseManager(AppPaths paths, DatabaseOptions options)
    : paths_(std::move(paths)), options_(std::move(options)) {}

DatabaseManager::~DatabaseManager() { closeConnection(connectionName_); }

QCoro::Task<std::shared_ptr<DatabaseManager>> DatabaseManager::create(std::optional<QString> userId) {
  return create(AppPaths::resolve(), std::move(userId));
}

QCoro::Task<std::shared_ptr<DatabaseManager>> DatabaseManager::create(AppPaths paths, std::optional<QString> userId,
                                                                      DatabaseOptions options) {
  auto manager = std::make_shared<DatabaseManager>(std::move(paths), std::move(options));
  manager->adoptLegacyDatabase(userId);
  co_await manager->openForUser(userId);
  co_return manager;
}

void DatabaseManager::adoptLegacyDatabase(const std::optional<QString>& userId) {
  if (!userId) return;
  const QString target = paths_.dbPathForUser(userId);
  if (!QFileInfo::exists(paths_.legacyDbPath) || QFileInfo::exists(target)) return;
  if (!QFile::rename(paths_.legacyDbPath, target)) {
    qCWarning(lcDatabase) << "could not adopt the legacy database";
    return;
  }
  // Journal files belong to the database they were written for.
  for (const QString& suffix : kJournalSuffixes) {
    if (QFileInfo::exists(paths_.legacyDbPath + suffix)) QFile::rename(paths_.legacyDbPath + suffix, target + suffix);
  }
}

QCoro::Task<> DatabaseManager::openForUser(std::optional<QString> userId) {
  const QString key = AppPaths::dbKey(userId);
  if (currentKey_ == key && !connectionName_.isEmpty()) co_return;
  QString opened = openConnection(paths_.dbPathForUser(userId));
  // The new file is open before the old one closes.
  QString previous = std::exchange(connectionName_, opened);
  currentKey_ = key;
  closeConnection(previous);
}

QString DatabaseManager::openConnection(const QString& path) {
  QString name = nextConnectionName();
  try {
    {
      // Private before SQLite writes to it; its journals take its mode.
      if (!makePrivateFile(path)) {
        throw DatabaseException(QStringLiteral("Cannot create the database %1").arg(path));
      }
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(path);
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
      if (!db.open()) {
        throw DatabaseException(QStringLiteral("Cannot open the database %1: %2").arg(path, db.lastError().text()));
      }
      // Reading the version is the first access: a damaged or foreign file
      // fails here, before anything is written to it.
      qint64 version = 0;
      try {
        const auto rows = sqlRows(db, QStringLiteral("PRAGMA user_version"));
        version = rows.empty() ? 0 : integerOr(rows.front(), "user_version");
      } catch (const DatabaseException& e) {
        throw DatabaseException(QStringLiteral("The database %1 cannot be read: %2").arg(path, e.message()));
      }
      if (version > kSchemaVersion) {
        throw DatabaseException(QStringLiteral("The database %1 was written by a newer version of Corvantix Tracker "
                                               "(schema %2; this version reads up to %3). Please update Corvantix "
                                               "Tracker.")
                                    .arg(path)
                                    .arg(version)
                                    .arg(kSchemaVersion));
      }
      sqlExec(db, QStringLiteral("PRAGMA journal_mode = %1").arg(options_.journalMode));
      sqlExec(db, QStringLiteral("PRAGMA synchronous = %1").arg(options_.synchronous));
      const auto& steps = schemaMigrations();
      for (qint64 step = version + 1; step <= kSchemaVersion; ++step) {
        SqlTransaction transaction(db);
        for (const QString& statement : steps[static_cast<std::size_t>(step - 1)]) sqlExec(db, statement);
        sqlExec(db, QStringLiteral("PRAGMA user_version = %1").arg(step));
        transaction.commit();
      }
      if (version < kSchemaVersion) {
        qCInfo(lcDatabase) << "database schema migrated from version" << version << "to" << kSchemaVersion;
      }
    }
    return name;
  } catch (...) {
    closeConnection(name);
    throw;
  }
}

void DatabaseManager::closeConnection(QString& name) {
  if (name.isEmpty()) return;
  {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(name);
  name.clear();
}

QCoro::Task<> DatabaseManager::deleteOtherUserDatabases(std::optional<QString> userId) {
  const QString key = AppPaths::dbKey(userId);
  const QDir root(paths_.rootDir);
  if (!root.exists()) co_return;
  QStringList doomed;
  for (const QFileInfo& entry : root.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
    const QString name = entry.fileName();
    if (!name.startsWith(QLatin1String("tracker_")) || !name.endsWith(QLatin1String(".db")) || name.size() < 11) {
      continue;
    }
    if (name.mid(8, name.size() - 11) != key) doomed << entry.absoluteFilePath();
  }
  for (const QString& path : doomed) deleteDatabaseFile(path);
  deleteDatabaseFile(paths_.legacyDbPath);
}

void DatabaseManager::deleteDatabaseFile(const QString& path) {
  QFile::remove(path);
  for (const QString& suffix : kJournalSuffixes) QFile::remove(path + suffix);
}

QCoro::Task<> DatabaseManager::close() {
  closeConnection(connectionName_);
  currentKey_.reset();
  co_return;
}

QSqlDatabase DatabaseManager::database() const {
  if (connectionName_.isEmpty()) throw StateError(QStringLiteral("Database not initialized. Call init() first."));
  return QSqlDatabase::database(connectionName_, false);
}

}  // namespace corvantix
