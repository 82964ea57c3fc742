#pragma once

#include "data/models/model_support.h"
#include "domain/entities/app_usage_entity.h"

namespace corvantix {

struct AppUsageModel {
  QString id;
  QString processName;
  QString windowTitle;
  QString startTime;
  QString endTime;
  qint64 durationSeconds = 0;
  std::optional<QString> taskId;
  std::optional<QString> resolvedIdentifier;
  std::optional<QString> resolvedTitle;
  std::optional<QString> usageType;

  [[nodiscard]] SqlColumns toMap() const {
    return {{"id", id},
            {"process_name", processName},
            {"window_title", windowTitle},
            {"start_time", startTime},
            {"end_time", endTime},
            {"duration_seconds", durationSeconds},
            {"task_id", nullable(taskId)},
            {"resolved_identifier", nullable(resolvedIdentifier)},
            {"resolved_title", nullable(resolvedTitle)},
            {"usage_type", nullable(usageType)}};
  }
  static AppUsageModel fromMap(const SqlRow& row) {
    return {requiredText(row, "id"),
            requiredText(row, "process_name"),
            requiredText(row, "window_title"),
            requiredText(row, "start_time"),
            requiredText(row, "end_time"),
            requiredInteger(row, "duration_seconds"),
            optionalText(row, "task_id"),
            optionalText(row, "resolved_identifier"),
            optionalText(row, "resolved_title"),
            optionalText(row, "usage_type")};
  }
  [[nodiscard]] AppUsageEntity toEntity() const {
    return {id,
            taskId,
            processName,
            windowTitle,
            requiredTimestamp(startTime, "start_time"),
            requiredTimestamp(endTime, "end_time"),
            durationSeconds};
  }
};

}  // namespace corvantix
