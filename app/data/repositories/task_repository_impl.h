#pragma once

#include "core/time/clock.h"
#include "core/util/uuid.h"
#include "data/datasources/local/task_dao.h"
#include "domain/repositories/task_repository.h"

namespace corvantix {

class TaskRepositoryImpl final : public TaskRepository {
 public:
  TaskRepositoryImpl(TaskDao& dao, UuidGenerator uuid, const Clock& clock)
      : dao_(dao), uuid_(std::move(uuid)), clock_(clock) {}

  QCoro::Task<std::vector<TaskEntity>> getTasks() override;
  QCoro::Task<TaskEntity> createTask(QString title) override;

 private:
  TaskDao& dao_;
  UuidGenerator uuid_;
  const Clock& clock_;
};

}  // namespace corvantix
