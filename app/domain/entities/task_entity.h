#pragma once

#include <QDateTime>
#include <QString>

namespace corvantix {

enum class TaskStatus { pending, completed };

struct TaskEntity {
  QString id;
  QString title;
  TaskStatus status = TaskStatus::pending;
  QDateTime createdAt;

  friend bool operator==(const TaskEntity&, const TaskEntity&) = default;
};

}  // namespace corvantix
