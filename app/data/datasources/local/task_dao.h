#pragma once

#include "data/datasources/local/database_manager.h"
#include "data/models/task_model.h"

#include <QCoro/QCoroTask>

namespace corvantix {

class TaskDao {
 public:
  explicit TaskDao(DatabaseManager& manager) : manager_(manager) {}

  // Newest first.
  QCoro::Task<std::vector<TaskModel>> getAll();
  QCoro::Task<> insert(TaskModel task);

 private:
  DatabaseManager& manager_;
};

}  // namespace corvantix
