#pragma once

#include "data/datasources/local/database_manager.h"
#include "task_runner.h"

#include <QTemporaryDir>

#include <memory>

namespace corvantix::testing {

// A real SQLite database of one user in a temporary application folder, or
// in `appFolder` when given (which then outlives it).
class TempDatabase {
 public:
  explicit TempDatabase(std::optional<QString> userId = QStringLiteral("1"),
                        std::optional<QString> appFolder = std::nullopt) {
    if (!dir.isValid()) throw std::runtime_error("no temporary folder");
    manager = runToCompletion(
        DatabaseManager::create(AppPaths::resolveAt(appFolder.value_or(dir.filePath("app"))), std::move(userId)));
  }

  QTemporaryDir dir;
  std::shared_ptr<DatabaseManager> manager;
};

}  // namespace corvantix::testing
