#pragma once

#include "data/datasources/local/app_paths.h"

#include <QCoro/QCoroTask>
#include <QSqlDatabase>

#include <memory>
#include <optional>

namespace corvantix {

// How the connection trades durability for speed. The defaults keep every
// committed row through a crash of the process (WAL); only a power loss in
// the last moments can cost the newest commits.
struct DatabaseOptions {
  QString journalMode = QStringLiteral("WAL");
  QString synchronous = QStringLiteral("NORMAL");
};

// Opens the signed-in user's database file, migrates its schema, switches
// files when another user signs in and deletes other users' files.
class DatabaseManager {
 public:
  DatabaseManager(AppPaths paths, DatabaseOptions options = {});
  ~DatabaseManager();
  DatabaseManager(const DatabaseManager&) = delete;
  DatabaseManager& operator=(const DatabaseManager&) = delete;

  // Resolves the folders, adopts the legacy file for `userId` and opens its file.
  static QCoro::Task<std::shared_ptr<DatabaseManager>> create(std::optional<QString> userId);
  static QCoro::Task<std::shared_ptr<DatabaseManager>> create(AppPaths paths, std::optional<QString> userId,
                                                              DatabaseOptions options = {});

  // Opens (creating or migrating) the file of `userId`; a no-op when it is
  // already the open one. A file that is not a readable database, or whose
  // schema is newer than this build knows, is refused and left untouched.
  QCoro::Task<> openForUser(std::optional<QString> userId);

  // Deletes every per-user file of another key, and the legacy file.
  QCoro::Task<> deleteOtherUserDatabases(std::optional<QString> userId);

  QCoro::Task<> close();

  // The open connection. Throws StateError "Database not initialized. Call
  // init() first." when none is open.
  [[nodiscard]] QSqlDatabase database() const;

  [[nodiscard]] const AppPaths& paths() const { return paths_; }
  [[nodiscard]] std::optional<QString> currentKey() const { return currentKey_; }

  // Removes a database file with its journal files; errors are ignored.
  static void deleteDatabaseFile(const QString& path);

 private:
  void adoptLegacyDatabase(const std::optional<QString>& userId);
  QString openConnection(const QString& path);
  void closeConnection(QString& name);

  AppPaths paths_;
  DatabaseOptions options_;
  QString connectionName_;
  std::optional<QString> currentKey_;
};

}  // namespace corvantix
