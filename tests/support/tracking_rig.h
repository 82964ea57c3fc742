#pragma once

#include "data/datasources/local/app_usage_dao.h"
#include "data/datasources/local/session_event_dao.h"
#include "data/datasources/local/time_log_dao.h"
#include "data/datasources/local/timeline_minute_dao.h"
#include "data/repositories/time_log_repository_impl.h"
#include "domain/services/tracking_orchestrator.h"
#include "fake_desktop.h"
#include "task_runner.h"
#include "temp_database.h"

namespace corvantix::testing {

// The real tracking engine over a real SQLite file, with a simulated desktop
// and recording stand-ins for upload, clock-in check and screenshots.
struct TrackingRig {
  // The database in a temporary folder, or in `appFolder` when given.
  explicit TrackingRig(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(8, 59, 30)),
                       std::optional<QString> appFolder = std::nullopt);

  VirtualClock clock;
  FakeDesktop desktop{clock};
  TempDatabase db;
  TimeLogDao timeLogDao{*db.manager, clock};
  AppUsageDao appUsageDao{*db.manager};
  TimelineMinuteDao timelineMinuteDao{*db.manager};
  SessionEventDao sessionEventDao{*db.manager};
  TimeLogRepositoryImpl timeLogs{timeLogDao, defaultUuidGenerator(), clock};
  RecordingBatchUploads uploads;
  FakeClockInGuard guard;
  RecordingScreenshots screenshots;
  BatchIntervalAccumulator accumulator;
  SessionStateBuffer stateBuffer;
  SessionEventLogger eventLogger;
  MonotonicClock monotonicClock;
  TaskTimerEngine timer;
  TimelineSyncEngine timeline;
  ActivityBatchOrchestrator batches;
  TrackingOrchestrator orchestrator;

  // Moves virtual time on one second at a time; `eachSecond` runs halfway
  // through every second.
  void run(std::chrono::seconds duration, const std::function<void()>& eachSecond = {});
  // Runs a task to its end, advancing virtual time as needed.
  template <typename T>
  void await(QCoro::Task<T> task) {
    TaskProbe<T> probe(std::move(task));
    for (int i = 0; i < 100000 && !probe.done(); ++i) clock.advance(std::chrono::milliseconds(100));
    if (!probe.done()) throw std::runtime_error("task did not finish in virtual time");
    probe.rethrow();
  }

  std::vector<SqlRow> rows(const QString& sql) const { return sqlRows(db.manager->database(), sql); }
};

}  // namespace corvantix::testing
