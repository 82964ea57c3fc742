#pragma once

#include "domain/repositories/time_log_repository.h"
#include "domain/services/monotonic_stopwatch.h"

#include <QObject>

namespace corvantix {

struct TaskTimerSnapshot {
  qint64 taskElapsedSeconds = 0;
  qint64 currentChunkSeconds = 0;
  qint64 todayTotalSeconds = 0;
};

// Worked time per task as chunks (time logs): a chunk opens when tracking
// starts or resumes and closes when it pauses or stops. The running chunk is
// measured on a monotonic stopwatch.
class TaskTimerEngine : public QObject {
  Q_OBJECT

 public:
  TaskTimerEngine(TimeLogRepository& logs, const Clock& clock, QObject* parent = nullptr);

  // Loads today's total and closes, with 0 s, a chunk left open by an
  // earlier run.
  QCoro::Task<> initialize();
  QCoro::Task<TimeLogEntity> startChunk(QString taskId);
  QCoro::Task<std::optional<TimeLogEntity>> finalizeCurrentChunk();
  void clearTask();
  QCoro::Task<> creditLastChunk(qint64 seconds);
  QCoro::Task<> deductFromLastChunk(qint64 seconds);
  QCoro::Task<> refreshTodayTotal();

  [[nodiscard]] qint64 taskElapsedSeconds() const;
  [[nodiscard]] qint64 currentChunkSeconds() const { return stopwatch_.elapsedSeconds(); }
  [[nodiscard]] qint64 todayTotalSeconds() const;
  [[nodiscard]] bool isRunning() const { return running_; }
  [[nodiscard]] const std::optional<QString>& currentTaskId() const { return taskId_; }

 signals:
  void snapshotPublished(const corvantix::TaskTimerSnapshot& snapshot);

 private:
  QCoro::Task<> adjustLastChunk(qint64 seconds);
  void publish();

  TimeLogRepository& logs_;
  MonotonicStopwatch stopwatch_;
  std::optional<QString> taskId_;
  std::optional<QString> logId_;
  qint64 taskFinishedSeconds_ = 0;
  qint64 todayFinishedSeconds_ = 0;
  bool running_ = false;
};

}  // namespace corvantix
