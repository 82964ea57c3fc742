// One simulated 8-hour working day of local storage: every write the engine
// makes in a day and the reads that go with them, on a real SQLite file, for
// each journal configuration worth considering.
//
//   build/bin/storage_bench --benchmark_repetitions=3
#include "core/time/timestamps.h"
#include "data/datasources/local/activity_batch_dao.h"
#include "data/datasources/local/app_usage_dao.h"
#include "data/datasources/local/screenshot_dao.h"
#include "data/datasources/local/session_event_dao.h"
#include "data/datasources/local/time_log_dao.h"
#include "data/datasources/local/timeline_minute_dao.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace corvantix {
namespace {

using testing::runToCompletion;

const DatabaseOptions kConfigs[] = {
    {QStringLiteral("DELETE"), QStringLiteral("FULL")},
    {QStringLiteral("WAL"), QStringLiteral("FULL")},
    {QStringLiteral("WAL"), QStringLiteral("NORMAL")},
};

void simulateDay(DatabaseManager& db, const QDateTime& start) {
  testing::VirtualClock clock(start);
  TimeLogDao timeLogs(db, clock);
  AppUsageDao usage(db);
  TimelineMinuteDao minutes(db);
  SessionEventDao events(db);
  ScreenshotDao screenshots(db);
  ActivityBatchDao batches(db);
  int id = 0;
  const auto next = [&id] { return QString::number(++id); };

  runToCompletion(timeLogs.insert({"log", "task", toLocalTimestamp(start), std::nullopt, 0}));
  QDateTime lastBatch = start;
  for (int minute = 0; minute < 480; ++minute) {
    const QDateTime at = start.addSecs(60LL * minute);
    runToCompletion(minutes.insert({next(), "task", 45, 75, toLocalTimestamp(at)}));
    // About 600 usage segments: five minutes of every four hold two.
    const int segments = minute % 4 == 0 ? 2 : 1;
    for (int s = 0; s < segments; ++s) {
      runToCompletion(usage.insert({next(), "code", "main.cpp", toLocalTimestamp(at), toLocalTimestamp(at.addSecs(30)),
                                    30, "task", "code", "Code", "app"}));
    }
    if (minute % 12 == 0) {  // ~40 events an hour-block: 200 in the day with the pauses below
      for (int e = 0; e < 5; ++e) runToCompletion(events.insert({next(), "idleStarted", toLocalTimestamp(at), {}}));
    }
    if (minute % 4 == 0) {  // a screenshot: stored, claimed, uploaded, deleted
      const QString shot = next();
      runToCompletion(screenshots.insert({shot,
                                          "task",
                                          "/tmp/" + shot + ".jpg",
                                          3,
                                          9,
                                          toLocalTimestamp(at),
                                          toLocalTimestamp(at),
                                          ScreenshotUploadStatus::pending,
                                          7,
                                          {}}));
      runToCompletion(screenshots.resetStuckUploads());
      const auto claimed = runToCompletion(screenshots.claimPendingUploads());
      for (const auto& row : claimed) runToCompletion(screenshots.deleteById(row.id));
    }
    if (minute % 5 == 4) {  // ~100 batches: summaries read, batch queued, later sent
      (void)runToCompletion(usage.getSummariesBetween(lastBatch, at));
      ActivityBatchPayload payload;
      payload.intervalStart = lastBatch;
      payload.intervalEnd = at;
      payload.trackedSeconds = 300;
      payload.activeSeconds = 250;
      payload.intervalSamples = {{lastBatch, 60, 50, 10, 100, 20, 30}};
      payload.appUsage = {{"app", "code", "Code", 250}};
      const QString batchId = next();
      runToCompletion(batches.insert(ActivityBatchModel::fromPayload(batchId, payload)));
      for (const auto& queued : runToCompletion(batches.getAll())) runToCompletion(batches.deleteById(queued.id));
      lastBatch = at;
    }
    if (minute % 60 == 0) (void)runToCompletion(timeLogs.sumTodayFinalizedSeconds());
  }
}

void BM_StorageDay(benchmark::State& state) {
  const DatabaseOptions& options = kConfigs[state.range(0)];
  state.SetLabel((options.journalMode + "/" + options.synchronous).toStdString());
  const QDateTime start(QDate(2026, 3, 2), QTime(9, 0));
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    auto db = runToCompletion(DatabaseManager::create(AppPaths::resolveAt(dir.path()), QStringLiteral("1"), options));
    state.ResumeTiming();
    simulateDay(*db, start);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StorageDay)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

// The heaviest read of a report: one batch's usage summaries over a day's rows.
void BM_SummariesOverFullDay(benchmark::State& state) {
  QTemporaryDir dir;
  auto db = runToCompletion(DatabaseManager::create(AppPaths::resolveAt(dir.path()), QStringLiteral("1")));
  const QDateTime start(QDate(2026, 3, 2), QTime(9, 0));
  simulateDay(*db, start);
  AppUsageDao usage(*db);
  for (auto _ : state) {
    benchmark::DoNotOptimize(runToCompletion(usage.getSummariesBetween(start.addSecs(3600), start.addSecs(3900))));
  }
}
BENCHMARK(BM_SummariesOverFullDay)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvantix

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
