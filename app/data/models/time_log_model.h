#pragma once

#include "data/models/model_support.h"
#include "domain/entities/time_log_entity.h"

namespace corvantix {

struct TimeLogModel {
  QString id;
  std::optional<QString> taskId;
  QString startTime;
  std::optional<QString> endTime;
  qint64 durationSeconds = 0;

  [[nodiscard]] SqlColumns toMap() const {
    return {{"id", id},
            {"task_id", nullable(taskId)},
            {"start_time", startTime},
            {"end_time", nullable(endTime)},
            {"duration_seconds", durationSeconds}};
  }
  static TimeLogModel fromMap(const SqlRow& row) {
    return {requiredText(row, "id"), optionalText(row, "task_id"), requiredText(row, "start_time"),
            optionalText(row, "end_time"), integerOr(row, "duration_seconds")};
  }
  [[nodiscard]] TimeLogEntity toEntity() const {
    std::optional<QDateTime> end;
    if (endTime) end = requiredTimestamp(*endTime, "end_time");
    return {id, taskId, requiredTimestamp(startTime, "start_time"), end, durationSeconds};
  }
};

}  // namespace corvantix
