#include "data/repositories/time_log_repository_impl.h"

#include <algorithm>

namespace corvantix {
namespace {
qint64 clampDuration(qint64 seconds) {
  return std::clamp<qint64>(seconds, 0, TimeLogRepositoryImpl::kMaxDurationSeconds);
}
}  // namespace

QCoro::Task<TimeLogEntity> TimeLogRepositoryImpl::startLog(std::optional<QString> taskId) {
  TimeLogModel model{uuid_(), taskId, toLocalTimestamp(clock_.now()), std::nullopt, 0};
  co_await dao_.insert(model);
  co_return model.toEntity();
}

QCoro::Task<TimeLogEntity> TimeLogRepositoryImpl::finalizeLog(QString id, qint64 durationSeconds) {
  std::optional<TimeLogModel> existing = co_await dao_.getById(id);
  if (!existing) throw StateError(QStringLiteral("No log for id ") + id);
  TimeLogModel updated{existing->id, existing->taskId, existing->startTime, toLocalTimestamp(clock_.now()),
                       clampDuration(durationSeconds)};
  co_await dao_.update(updated);
  co_return updated.toEntity();
}

QCoro::Task<std::optional<TimeLogEntity>> TimeLogRepositoryImpl::getActiveLog() {
  std::optional<TimeLogModel> active = co_await dao_.getActive();
  if (!active) co_return std::nullopt;
  co_return active->toEntity();
}

QCoro::Task<qint64> TimeLogRepositoryImpl::getTodayTotalSeconds() { return dao_.sumTodayFinalizedSeconds(); }

QCoro::Task<qint64> TimeLogRepositoryImpl::getFinalizedSecondsForTask(QString taskId) {
  return dao_.sumFinalizedSecondsForTask(std::move(taskId));
}

QCoro::Task<> TimeLogRepositoryImpl::adjustLastChunkDuration(QString taskId, qint64 seconds) {
  std::optional<TimeLogModel> last = co_await dao_.getLastFinalizedForTask(taskId);
  if (!last) co_return;
  last->durationSeconds = clampDuration(last->durationSeconds + seconds);
  co_await dao_.update(*last);
}

}  // namespace corvantix
