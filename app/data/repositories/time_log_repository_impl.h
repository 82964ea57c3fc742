#pragma once

#include "core/time/clock.h"
#include "core/util/uuid.h"
#include "data/datasources/local/time_log_dao.h"
#include "domain/repositories/time_log_repository.h"

namespace corvantix {

class TimeLogRepositoryImpl final : public TimeLogRepository {
 public:
  static constexpr qint64 kMaxDurationSeconds = 1073741824;  // 2^30

  TimeLogRepositoryImpl(TimeLogDao& dao, UuidGenerator uuid, const Clock& clock)
      : dao_(dao), uuid_(std::move(uuid)), clock_(clock) {}

  QCoro::Task<TimeLogEntity> startLog(std::optional<QString> taskId) override;
  QCoro::Task<TimeLogEntity> finalizeLog(QString id, qint64 durationSeconds) override;
  QCoro::Task<std::optional<TimeLogEntity>> getActiveLog() override;
  QCoro::Task<qint64> getTodayTotalSeconds() override;
  QCoro::Task<qint64> getFinalizedSecondsForTask(QString taskId) override;
  QCoro::Task<> adjustLastChunkDuration(QString taskId, qint64 seconds) override;

 private:
  TimeLogDao& dao_;
  UuidGenerator uuid_;
  const Clock& clock_;
};

}  // namespace corvantix
