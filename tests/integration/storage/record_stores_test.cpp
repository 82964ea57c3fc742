#include "core/errors/exceptions.h"
#include "data/datasources/local/activity_batch_dao.h"
#include "data/datasources/local/app_usage_dao.h"
#include "data/datasources/local/screenshot_dao.h"
#include "data/datasources/local/sql.h"
#include "data/datasources/local/task_dao.h"
#include "data/datasources/local/time_log_dao.h"
#include "data/datasources/local/upload_record_dao.h"
#include "data/repositories/task_repository_impl.h"
#include "data/repositories/time_log_repository_impl.h"
#include "scoped_local_zone.h"
#include "temp_database.h"
#include "virtual_clock.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using std::chrono::hours;
using std::chrono::seconds;
using testing::runToCompletion;

UuidGenerator counting(QString prefix) {
  return [prefix, n = 0]() mutable { return prefix + QString::number(++n); };
}

class RecordStoresTest : public ::testing::Test {
 protected:
  testing::TempDatabase db;
  testing::VirtualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
  TimeLogDao timeLogDao{*db.manager, clock};
  TimeLogRepositoryImpl timeLogs{timeLogDao, counting("log"), clock};
  TaskDao taskDao{*db.manager};
  TaskRepositoryImpl tasks{taskDao, counting("task"), clock};
  AppUsageDao usage{*db.manager};
  ScreenshotDao screenshots{*db.manager};
  ActivityBatchDao batches{*db.manager};

  QString at(int hour, int minute, int second = 0) const {
    return toLocalTimestamp(QDateTime(clock.now().date(), QTime(hour, minute, second)));
  }
};

TEST_F(RecordStoresTest, TimeLogsKeepChunksAndClampDurations) {
  EXPECT_EQ(runToCompletion(timeLogs.getTodayTotalSeconds()), 0);
  EXPECT_EQ(runToCompletion(timeLogs.getFinalizedSecondsForTask("t")), 0);

  const TimeLogEntity started = runToCompletion(timeLogs.startLog(QStringLiteral("t")));
  EXPECT_EQ(started.startTime, clock.now());
  EXPECT_FALSE(started.endTime.has_value());
  EXPECT_EQ(runToCompletion(timeLogs.getActiveLog()), started);
  EXPECT_EQ(runToCompletion(timeLogs.getTodayTotalSeconds()), 0) << "an open log never counts";

  clock.advance(seconds(300));
  const TimeLogEntity closed = runToCompletion(timeLogs.finalizeLog(started.id, 300));
  EXPECT_EQ(closed.endTime, clock.now());
  EXPECT_EQ(closed.durationSeconds, 300);
  EXPECT_FALSE(runToCompletion(timeLogs.getActiveLog()).has_value());

  runToCompletion(timeLogs.adjustLastChunkDuration("t", 60));
  EXPECT_EQ(runToCompletion(timeLogs.getFinalizedSecondsForTask("t")), 360);
  runToCompletion(timeLogs.adjustLastChunkDuration("t", -1000));
  EXPECT_EQ(runToCompletion(timeLogs.getFinalizedSecondsForTask("t")), 0);
  runToCompletion(timeLogs.adjustLastChunkDuration("no such task", 50));  // nothing to adjust

  const auto negative = runToCompletion(timeLogs.finalizeLog(runToCompletion(timeLogs.startLog("t")).id, -5));
  EXPECT_EQ(negative.durationSeconds, 0);
  const auto huge = runToCompletion(timeLogs.finalizeLog(runToCompletion(timeLogs.startLog("t")).id, 1LL << 40));
  EXPECT_EQ(huge.durationSeconds, 1073741824);

  try {
    runToCompletion(timeLogs.finalizeLog("missing", 1));
    FAIL();
  } catch (const StateError& e) {
    EXPECT_STREQ(e.what(), "No log for id missing");
  }
}

TEST_F(RecordStoresTest, TodayTotalCountsFinishedLogsThatStartedToday) {
  const QString yesterday23 = toLocalTimestamp(QDateTime(clock.now().date().addDays(-1), QTime(23, 0)));
  runToCompletion(timeLogDao.insert({"a", "t", yesterday23, at(1, 0), 7200}));  // ran past midnight: not today
  runToCompletion(timeLogDao.insert({"b", "t", at(0, 0), at(0, 10), 600}));     // starts exactly at midnight
  runToCompletion(timeLogDao.insert({"c", "u", at(8, 0), at(8, 30), 1800}));
  runToCompletion(timeLogDao.insert({"d", "t", at(8, 45), std::nullopt, 0}));  // open
  EXPECT_EQ(runToCompletion(timeLogs.getTodayTotalSeconds()), 2400);
  EXPECT_EQ(runToCompletion(timeLogs.getFinalizedSecondsForTask("t")), 7800);
}

TEST_F(RecordStoresTest, TasksReadBackNewestFirstWithStatus) {
  const auto first = runToCompletion(tasks.createTask("Work"));
  clock.advance(seconds(1));
  runToCompletion(tasks.createTask("Other"));
  runToCompletion(taskDao.insert({"odd", "Odd", "Completed", at(10, 0)}));
  runToCompletion(taskDao.insert({"done", "Done", "completed", at(8, 0)}));
  const auto all = runToCompletion(tasks.getTasks());
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].id, "odd");
  EXPECT_EQ(all[0].status, TaskStatus::pending) << "only exactly \"completed\" is completed";
  EXPECT_EQ(all[1].title, "Other");
  EXPECT_EQ(all[2], first);
  EXPECT_EQ(all[3].status, TaskStatus::completed);
  EXPECT_THROW(runToCompletion(taskDao.insert({"odd", "Dup", "pending", at(10, 0)})), DatabaseException);
}

TEST_F(RecordStoresTest, UsageSummariesFoldSegmentsThatEndedInTheInterval) {
  struct Row {
    const char* process;
    const char* identifier;
    const char* title;
    const char* type;
    QString end;
    qint64 seconds;
  };
  const std::vector<Row> rows = {
      {"code", "code", "Code", "app", at(9, 0), 500},            // ends exactly at `from`: out
      {"code", " code ", "VS Code", "app", at(9, 1), 30},        // first of code: fixes meta
      {"code", "code", "Other title", "website", at(9, 2), 45},  // later row keeps first meta
      {"firefox", "", "", " ", at(9, 3), 20},                    // browser, blank identifier
      {"org.example.Tool", "", "", "", at(9, 4), 10},            // app named from process
      {"", "", "", "", at(9, 5), 99},                            // nothing to name: skipped
      {"zero", "zero", "Zero", "app", at(9, 6), 0},              // totals 0: left out
      {"slack", "slack", "Slack", "app", at(9, 10), 60},         // ends exactly at `to`: in
      {"slack", "slack", "Slack", "app", at(9, 11), 60},         // after `to`: out
  };
  int n = 0;
  for (const auto& r : rows) {
    runToCompletion(
        usage.insert({QString::number(++n), r.process, "title", at(8, 0), r.end, r.seconds, "t",
                      QString::fromUtf8(r.identifier), QString::fromUtf8(r.title), QString::fromUtf8(r.type)}));
  }
  const auto summaries = runToCompletion(usage.getSummariesBetween(QDateTime(clock.now().date(), QTime(9, 0)),
                                                                   QDateTime(clock.now().date(), QTime(9, 10))));
  const std::vector<AppUsageSummary> expected = {
      {"app", "code", "VS Code", 75},
      {"app", "slack", "Slack", 60},
      {"website", "firefox", "Firefox", 20},
      {"app", "org.example.Tool", "Tool", 10},
  };
  EXPECT_EQ(summaries, expected);
}

ScreenshotModel shot(const QString& id, const QString& capturedAt) {
  return {id,         "t",        "/shots/" + id + ".jpg",         3,  4,
          capturedAt, capturedAt, ScreenshotUploadStatus::pending, 12, std::nullopt};
}

TEST_F(RecordStoresTest, ScreenshotClaimsNeverHandARowOutTwice) {
  EXPECT_TRUE(runToCompletion(screenshots.claimPendingUploads()).empty());
  EXPECT_FALSE(runToCompletion(screenshots.hasPendingScreenshots()));
  runToCompletion(screenshots.insert(shot("b", at(9, 2))));
  runToCompletion(screenshots.insert(shot("a", at(9, 1))));
  EXPECT_TRUE(runToCompletion(screenshots.hasPendingScreenshots()));

  const auto claimed = runToCompletion(screenshots.claimPendingUploads());
  ASSERT_EQ(claimed.size(), 2u);
  EXPECT_FALSE(runToCompletion(screenshots.hasPendingScreenshots())) << "being uploaded is not pending";
  EXPECT_EQ(claimed[0].id, "a") << "oldest first";
  EXPECT_EQ(claimed[0].uploadStatus, ScreenshotUploadStatus::pending) << "rows come back as read";
  runToCompletion(screenshots.insert(shot("c", at(9, 3))));
  const auto second = runToCompletion(screenshots.claimPendingUploads());
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].id, "c");

  // "a" was uploaded and deleted meanwhile; releasing touches only rows
  // still being uploaded.
  runToCompletion(screenshots.deleteById("a"));
  runToCompletion(screenshots.releasePendingUploads({"a", "b"}));
  runToCompletion(screenshots.releasePendingUploads({}));
  const auto pending = runToCompletion(screenshots.getPendingUploads());
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].id, "b");

  runToCompletion(screenshots.resetStuckUploads());  // "c" was left uploading
  EXPECT_EQ(runToCompletion(screenshots.getPendingUploads()).size(), 2u);
  runToCompletion(screenshots.deleteByIds({"b", "c"}));
  runToCompletion(screenshots.deleteByIds({}));
  EXPECT_TRUE(runToCompletion(screenshots.getAll()).empty());
}

TEST_F(RecordStoresTest, ScreenshotRowsReadTolerantly) {
  const auto qdb = db.manager->database();
  sqlExec(qdb,
          "INSERT INTO screenshots (id, file_path, captured_at, upload_status, interval_started_at, "
          "mouse_clicks_count, time_tracking_id) VALUES ('odd', '/o.jpg', ?, 'weird', 'not a date', 2.9, 41.0)",
          {at(9, 0)});
  sqlExec(qdb,
          "INSERT INTO screenshots (id, file_path, captured_at, upload_status) VALUES ('bad', '/b.jpg', "
          "'yesterday', 'uploading')");
  const auto all = runToCompletion(screenshots.getAll());
  ASSERT_EQ(all.size(), 2u);
  const auto& odd = all[0].id == "odd" ? all[0] : all[1];
  const auto& bad = all[0].id == "odd" ? all[1] : all[0];
  const ScreenshotEntity entity = odd.toEntity();
  EXPECT_EQ(entity.uploadStatus, ScreenshotUploadStatus::pending);
  EXPECT_FALSE(entity.intervalStartedAt.has_value());
  EXPECT_EQ(entity.mouseClicksCount, 2);
  EXPECT_EQ(entity.timeTrackingId, 41);
  EXPECT_EQ(bad.uploadStatus, ScreenshotUploadStatus::uploading);
  EXPECT_THROW(bad.toEntity(), DatabaseException);

  const auto model = shot("round", at(10, 0));
  runToCompletion(screenshots.insert(model));
  const auto back = runToCompletion(screenshots.getPendingUploads());
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].toEntity(), model.toEntity());
}

ActivityBatchPayload samplePayload(const QDateTime& start) {
  ActivityBatchPayload p;
  p.intervalStart = start;
  p.intervalEnd = start.addSecs(120);
  p.trackedSeconds = 120;
  p.activeSeconds = 90;
  p.idleSeconds = 30;
  p.mouseEvents = 14;
  p.keyboardEvents = 200;
  p.meetingSeconds = 5;
  p.mouseSeconds = 45;
  p.keyboardSeconds = 60;
  p.intervalSamples = {{start, 60, 50, 7, 100, 20, 30}, {start.addSecs(60), 60, 40, 7, 100, 25, 30}};
  p.appUsage = {{"app", "code", "Code", 100}, {"website", "example.org", "example.org", 20}};
  p.sessionStates = {{"started", start}, {"break_started", start.addSecs(100)}};
  return p;
}

TEST_F(RecordStoresTest, QueuedBatchesRoundTripOldestFirst) {
  const QDateTime nine(clock.now().date(), QTime(9, 0));
  EXPECT_FALSE(runToCompletion(batches.hasQueuedBatches()));
  runToCompletion(batches.insert(ActivityBatchModel::fromPayload("late", samplePayload(nine.addSecs(600)))));
  EXPECT_TRUE(runToCompletion(batches.hasQueuedBatches()));
  runToCompletion(batches.insert(ActivityBatchModel::fromPayload("early", samplePayload(nine))));
  EXPECT_THROW(runToCompletion(batches.insert(ActivityBatchModel::fromPayload("early", samplePayload(nine)))),
               DatabaseException);
  const auto all = runToCompletion(batches.getAll());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].id, "early");
  EXPECT_EQ(all[0].toPayload(), samplePayload(nine));
  EXPECT_EQ(all[0].extrasJson->left(21), QStringLiteral("{\"interval_samples\":["));
  runToCompletion(batches.deleteById("early"));
  EXPECT_EQ(runToCompletion(batches.getAll()).size(), 1u);
  runToCompletion(batches.deleteById("late"));
  EXPECT_FALSE(runToCompletion(batches.hasQueuedBatches()));
}

TEST_F(RecordStoresTest, DamagedExtrasLoseOnlyTheDamagedParts) {
  struct Case {
    const char* what;
    std::optional<QString> extras;
    std::size_t samples, usage, states;
  };
  const std::vector<Case> cases = {
      {"null", std::nullopt, 0, 0, 0},
      {"empty", "", 0, 0, 0},
      {"array", "[1,2]", 0, 0, 0},
      {"not json", "{oops", 0, 0, 0},
      {"lists of the wrong kind", R"({"interval_samples": {}, "app_usage": "x", "session_states": 3})", 0, 0, 0},
      {"mixed usage", R"({"app_usage": [5, {"identifier": "code", "focus_seconds": 9.7}, "text"]})", 0, 1, 0},
      {"bad elements skipped",
       R"({"interval_samples": [{"bucket_start": "nope"}, {"bucket_start": "2026-03-02T09:00:00.000"}],
           "app_usage": [{"focus_seconds": "many"}],
           "session_states": [{"state": "started"}, {"occurred_at": "2026-03-02T09:00:00.000"}]})",
       1, 0, 1},
  };
  for (const auto& c : cases) {
    ActivityBatchModel model{"id", at(9, 0), at(9, 2), 1, 1, 0, 0, 0, 0, 0, 0, 0, c.extras};
    const auto payload = model.toPayload();
    EXPECT_EQ(payload.intervalSamples.size(), c.samples) << c.what;
    EXPECT_EQ(payload.appUsage.size(), c.usage) << c.what;
    EXPECT_EQ(payload.sessionStates.size(), c.states) << c.what;
  }
  ActivityBatchModel mixed{"id",
                           at(9, 0),
                           at(9, 2),
                           1,
                           1,
                           0,
                           0,
                           0,
                           0,
                           0,
                           0,
                           0,
                           R"({"app_usage": [{"identifier": "code", "focus_seconds": 9.7}]})"};
  EXPECT_EQ(mixed.toPayload().appUsage.front(), (AppUsageSummary{"app", "code", "", 9}));
  EXPECT_EQ(mixed.toPayload().sessionStates.size(), 0u);
  ActivityBatchModel badStart{"id", "garbage", at(9, 2), 1, 1, 0, 0, 0, 0, 0, 0, 0, std::nullopt};
  EXPECT_THROW(badStart.toPayload(), DatabaseException);
}

// On the last Sunday of October, Berlin's clocks go back from 03:00 CEST to
// 02:00 CET: the local text 02:30 names two instants an hour apart. A queued
// batch must read back as the instant it was written at, in its times and in
// the state changes it carries; rows written before the offset was kept stay
// readable.
TEST_F(RecordStoresTest, QueuedBatchesFromTheRepeatedAutumnHourReadBackAsTheirInstants) {
  testing::ScopedLocalZone berlin("Europe/Berlin");
  const QDateTime summer(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC);  // 02:30 CEST
  const QDateTime winter = summer.addSecs(3600);                       // 02:30 CET
  ASSERT_EQ(toLocalTimestamp(summer), toLocalTimestamp(winter));
  for (const QDateTime& start : {summer, winter}) {
    ActivityBatchPayload payload;
    payload.intervalStart = start;
    payload.intervalEnd = start.addSecs(120);
    payload.sessionStates = {{QStringLiteral("clock_out"), start.addSecs(60)}};
    payload.intervalSamples = {{start, 60, 60, 1, 1, 1, 1}};
    runToCompletion(batches.insert(ActivityBatchModel::fromPayload(start.toString(Qt::ISODate), payload)));
  }
  std::vector<ActivityBatchModel> rows = runToCompletion(batches.getAll());
  ASSERT_EQ(rows.size(), 2u);
  for (const ActivityBatchModel& row : rows) {
    const QDateTime written = QDateTime::fromString(row.id, Qt::ISODate);
    const ActivityBatchPayload payload = row.toPayload();
    EXPECT_EQ(payload.intervalStart, written) << row.id.toStdString();
    EXPECT_EQ(payload.intervalEnd, written.addSecs(120));
    ASSERT_EQ(payload.sessionStates.size(), 1u);
    EXPECT_EQ(payload.sessionStates.front().occurredAt, written.addSecs(60));
    ASSERT_EQ(payload.intervalSamples.size(), 1u);
    EXPECT_EQ(payload.intervalSamples.front().bucketStart, written);
  }
  // A row from before: local text only, read as one of the two instants.
  ActivityBatchModel older{"older", at(9, 0), at(9, 2), 1, 1, 0, 0, 0, 0, 0, 0, 0, std::nullopt};
  older.startedAt = QStringLiteral("2026-10-25T02:30:00.000");
  const QDateTime read = older.toPayload().intervalStart;
  EXPECT_TRUE(read == summer || read == winter) << read.toString(Qt::ISODate).toStdString();
}

// The record of what was sent: a screenshot as a batch of one, a later
// answer for the same id in place of the earlier, records kept two weeks.
TEST_F(RecordStoresTest, TheUploadRecordKeepsTheLastAnswerOfEachForTwoWeeks) {
  UploadRecordDao record{*db.manager, clock};
  ScreenshotEntity shot;
  shot.id = QStringLiteral("shot");
  shot.capturedAt = clock.now().addSecs(-30);
  shot.intervalStartedAt = clock.now().addSecs(-600);
  shot.keyboardStrokesCount = 12;
  shot.mouseClicksCount = 3;
  runToCompletion(record.recordScreenshot(shot, UploadOutcome::refused));
  clock.advance(seconds(60));
  runToCompletion(record.recordScreenshot(shot, UploadOutcome::accepted));
  const QDateTime today(clock.now().date(), QTime(0, 0));
  std::vector<UploadRecordEntry> kept = runToCompletion(record.recordsBetween(today, today.addDays(1)));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].kind, UploadKind::screenshot);
  EXPECT_EQ(kept[0].outcome, UploadOutcome::accepted);
  EXPECT_EQ(kept[0].settledAt, clock.now());
  EXPECT_EQ(kept[0].carried.intervalStart, *shot.intervalStartedAt);
  EXPECT_EQ(kept[0].carried.intervalEnd, shot.capturedAt);
  EXPECT_EQ(kept[0].carried.keyboardEvents, 12);
  EXPECT_EQ(kept[0].carried.mouseEvents, 3);
  EXPECT_EQ(kept[0].carried.screenshotCount, 1);

  // A record whose times no longer read is left out, and only it.
  sqlExec(db.manager->database(), QStringLiteral("UPDATE upload_records SET settled_at = 'soon'"));
  ActivityBatchPayload later;
  later.intervalStart = clock.now();
  later.intervalEnd = clock.now().addSecs(60);
  runToCompletion(record.recordBatch(QStringLiteral("batch"), later, UploadOutcome::accepted));
  kept = runToCompletion(record.recordsBetween(today, today.addDays(1)));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].id, QStringLiteral("batch"));

  clock.advance(hours(24 * 14) + seconds(1));
  runToCompletion(record.recordBatch(QStringLiteral("next"), later, UploadOutcome::accepted));
  const auto rows =
      sqlRows(db.manager->database(), QStringLiteral("SELECT id FROM upload_records WHERE id IN ('batch', 'next')"));
  ASSERT_EQ(rows.size(), 1u) << "older than two weeks: gone";
  EXPECT_EQ(rows[0].value("id").toString(), QStringLiteral("next"));
}

}  // namespace
}  // namespace corvantix
