#pragma once

#include "domain/entities/time_log_entity.h"

#include <QCoro/QCoroTask>

namespace corvantix {

class TimeLogRepository {
 public:
  virtual ~TimeLogRepository() = default;
  virtual QCoro::Task<TimeLogEntity> startLog(std::optional<QString> taskId) = 0;
  // Closes the log now with `durationSeconds` (clamped to 0…2^30). Throws
  // StateError "No log for id <id>" when there is no such log.
  virtual QCoro::Task<TimeLogEntity> finalizeLog(QString id, qint64 durationSeconds) = 0;
  virtual QCoro::Task<std::optional<TimeLogEntity>> getActiveLog() = 0;
  virtual QCoro::Task<qint64> getTodayTotalSeconds() = 0;
  virtual QCoro::Task<qint64> getFinalizedSecondsForTask(QString taskId) = 0;
  // Adds `seconds` (may be negative) to the task's last finished log, clamped
  // to 0…2^30; nothing when the task has none.
  virtual QCoro::Task<> adjustLastChunkDuration(QString taskId, qint64 seconds) = 0;
};

}  // namespace corvantix
