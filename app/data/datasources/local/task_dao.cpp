#include "data/datasources/local/task_dao.h"

namespace corvantix {

QCoro::Task<std::vector<TaskModel>> TaskDao::getAll() {
  std::vector<TaskModel> tasks;
  for (const auto& row : sqlRows(manager_.database(), QStringLiteral("SELECT * FROM tasks ORDER BY created_at DESC"))) {
    tasks.push_back(TaskModel::fromMap(row));
  }
  co_return tasks;
}

QCoro::Task<> TaskDao::insert(TaskModel task) {
  sqlInsert(manager_.database(), QStringLiteral("tasks"), task.toMap());
  co_return;
}

}  // namespace corvantix
