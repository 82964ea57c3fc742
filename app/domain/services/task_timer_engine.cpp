#include "domain/services/task_timer_engine.h"

namespace corvantix {

TaskTimerEngine::TaskTimerEngine(TimeLogRepository& logs, const Clock& clock, QObject* parent)
    : QObject(parent), logs_(logs), stopwatch_(clock) {}

QCoro::Task<> TaskTimerEngine::initialize() {
  todayFinishedSeconds_ = co_await logs_.getTodayTotalSeconds();
  std::optional<TimeLogEntity> leftOpen = co_await logs_.getActiveLog();
  if (leftOpen) {
    // Its end is unknown, so none of its time is counted.
    co_await logs_.finalizeLog(leftOpen->id, 0);
    todayFinishedSeconds_ = co_await logs_.getTodayTotalSeconds();
  }
  publish();
}

QCoro::Task<TimeLogEntity> TaskTimerEngine::startChunk(QString taskId) {
  if (running_) co_await finalizeCurrentChunk();
  taskId_ = taskId;
  taskFinishedSeconds_ = co_await logs_.getFinalizedSecondsForTask(taskId);
  stopwatch_.stop();
  stopwatch_.reset();
  stopwatch_.start();
  running_ = true;
  TimeLogEntity log = co_await logs_.startLog(taskId);
  logId_ = log.id;
  publish();
  co_return log;
}

QCoro::Task<std::optional<TimeLogEntity>> TaskTimerEngine::finalizeCurrentChunk() {
  stopwatch_.stop();
  const qint64 seconds = stopwatch_.elapsedSeconds();
  stopwatch_.reset();
  const std::optional<QString> logId = std::exchange(logId_, std::nullopt);
  const bool wasRunning = std::exchange(running_, false);
  if (!wasRunning || !logId) {
    publish();
    co_return std::nullopt;
  }
  TimeLogEntity closed = co_await logs_.finalizeLog(*logId, seconds);
  taskFinishedSeconds_ += closed.durationSeconds;
  todayFinishedSeconds_ = co_await logs_.getTodayTotalSeconds();
  publish();
  co_return closed;
}

void TaskTimerEngine::clearTask() {
  taskId_.reset();
  taskFinishedSeconds_ = 0;
  publish();
}

QCoro::Task<> TaskTimerEngine::creditLastChunk(qint64 seconds) { return adjustLastChunk(seconds); }

QCoro::Task<> TaskTimerEngine::deductFromLastChunk(qint64 seconds) { return adjustLastChunk(-seconds); }

QCoro::Task<> TaskTimerEngine::adjustLastChunk(qint64 seconds) {
  if (!taskId_) co_return;
  const QString taskId = *taskId_;
  co_await logs_.adjustLastChunkDuration(taskId, seconds);
  taskFinishedSeconds_ = co_await logs_.getFinalizedSecondsForTask(taskId);
  todayFinishedSeconds_ = co_await logs_.getTodayTotalSeconds();
  publish();
}

QCoro::Task<> TaskTimerEngine::refreshTodayTotal() {
  todayFinishedSeconds_ = co_await logs_.getTodayTotalSeconds();
  if (taskId_) taskFinishedSeconds_ = co_await logs_.getFinalizedSecondsForTask(*taskId_);
  publish();
}

qint64 TaskTimerEngine::taskElapsedSeconds() const {
  return taskFinishedSeconds_ + (running_ ? stopwatch_.elapsedSeconds() : 0);
}

qint64 TaskTimerEngine::todayTotalSeconds() const {
  return todayFinishedSeconds_ + (running_ ? stopwatch_.elapsedSeconds() : 0);
}

void TaskTimerEngine::publish() {
  emit snapshotPublished({taskElapsedSeconds(), currentChunkSeconds(), todayTotalSeconds()});
}

}  // namespace corvantix
