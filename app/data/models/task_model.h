#pragma once

#include "data/models/model_support.h"
#include "domain/entities/task_entity.h"

namespace corvantix {

struct TaskModel {
  QString id;
  QString title;
  QString status;
  QString createdAt;

  [[nodiscard]] SqlColumns toMap() const {
    return {{"id", id}, {"title", title}, {"status", status}, {"created_at", createdAt}};
  }
  static TaskModel fromMap(const SqlRow& row) {
    return {requiredText(row, "id"), requiredText(row, "title"), requiredText(row, "status"),
            requiredText(row, "created_at")};
  }
  [[nodiscard]] TaskEntity toEntity() const {
    return {id, title, status == QLatin1String("completed") ? TaskStatus::completed : TaskStatus::pending,
            requiredTimestamp(createdAt, "created_at")};
  }
};

}  // namespace corvantix
