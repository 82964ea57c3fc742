#pragma once

#include "domain/entities/task_entity.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace corvantix {

class TaskRepository {
 public:
  virtual ~TaskRepository() = default;
  // Newest first.
  virtual QCoro::Task<std::vector<TaskEntity>> getTasks() = 0;
  virtual QCoro::Task<TaskEntity> createTask(QString title) = 0;
};

}  // namespace corvantix
