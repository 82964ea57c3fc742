#pragma once

#include "data/models/model_support.h"
#include "domain/entities/timeline_minute_entity.h"

namespace corvantix {

struct TimelineMinuteModel {
  QString id;
  std::optional<QString> taskId;
  qint64 activeSeconds = 0;
  qint64 productivityPercentage = 0;
  QString capturedMinute;

  [[nodiscard]] SqlColumns toMap() const {
    return {{"id", id},
            {"task_id", nullable(taskId)},
            {"active_seconds", activeSeconds},
            {"productivity_percentage", productivityPercentage},
            {"captured_minute", capturedMinute}};
  }
  static TimelineMinuteModel fromMap(const SqlRow& row) {
    return {requiredText(row, "id"), optionalText(row, "task_id"), requiredInteger(row, "active_seconds"),
            requiredInteger(row, "productivity_percentage"), requiredText(row, "captured_minute")};
  }
  [[nodiscard]] TimelineMinuteEntity toEntity() const {
    return {id, taskId, activeSeconds, productivityPercentage, requiredTimestamp(capturedMinute, "captured_minute")};
  }
};

}  // namespace corvantix
