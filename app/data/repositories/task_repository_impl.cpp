#include "data/repositories/task_repository_impl.h"

namespace corvantix {

QCoro::Task<std::vector<TaskEntity>> TaskRepositoryImpl::getTasks() {
  std::vector<TaskEntity> tasks;
  const std::vector<TaskModel> models = co_await dao_.getAll();
  for (const auto& model : models) tasks.push_back(model.toEntity());
  co_return tasks;
}

QCoro::Task<TaskEntity> TaskRepositoryImpl::createTask(QString title) {
  TaskModel model{uuid_(), title, QStringLiteral("pending"), toLocalTimestamp(clock_.now())};
  co_await dao_.insert(model);
  co_return model.toEntity();
}

}  // namespace corvantix
