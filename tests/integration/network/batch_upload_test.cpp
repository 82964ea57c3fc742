#include "core/errors/exceptions.h"
#include "data/datasources/local/activity_batch_dao.h"
#include "data/datasources/local/upload_record_dao.h"
#include "domain/services/activity_batch_upload_service_impl.h"
#include "task_runner.h"
#include "temp_database.h"
#include "virtual_clock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using nlohmann::ordered_json;
using testing::runToCompletion;

class ScriptedPoster final : public ActivityBatchPoster {
 public:
  QCoro::Task<> postActivityBatch(ordered_json body) override {
    const bool fail = !failures.empty() && failures.front();
    if (!failures.empty()) failures.erase(failures.begin());
    if (fail || down) throw SocketException(QStringLiteral("connection refused"));
    if (refuseStatus && body["started_at"] == refuseStart) {
      throw DesktopTrackingApiException(QStringLiteral("The batch window is invalid"), refuseStatus);
    }
    posted.push_back(std::move(body));
    co_return;
  }
  int refuseStatus = 0;  // refuse the batch that starts at refuseStart with this status
  std::string refuseStart;
  std::vector<bool> failures;  // scripted outcomes of the next posts
  bool down = false;
  std::vector<ordered_json> posted;
};

ActivityBatchPayload batch(int minute, qint64 tracked = 60) {
  ActivityBatchPayload p;
  p.intervalStart = QDateTime(QDate(2026, 3, 2), QTime(9, minute));
  p.intervalEnd = p.intervalStart.addSecs(60);
  p.trackedSeconds = tracked;
  p.activeSeconds = tracked;
  return p;
}

class BatchUploadTest : public ::testing::Test {
 protected:
  std::vector<QString> postedStarts() const {
    std::vector<QString> starts;
    for (const auto& body : poster.posted)
      starts.push_back(QString::fromStdString(body["started_at"].get<std::string>()));
    return starts;
  }
  std::size_t queued() { return runToCompletion(dao.getAll()).size(); }

  testing::TempDatabase db;
  ActivityBatchDao dao{*db.manager};
  ScriptedPoster poster;
  testing::VirtualClock clock;
  bool signedIn = true;
  ActivityBatchUploadServiceImpl service{poster, dao, [this] { return signedIn; }, clock, defaultUuidGenerator()};
};

TEST(ActivityBatchBodyTest, KeysTimesAndRates) {
  ActivityBatchPayload p;
  p.intervalStart = QDateTime(QDate(2026, 3, 2), QTime(9, 0, 0, 750), QTimeZone(7200));
  p.intervalEnd = p.intervalStart.addSecs(60);
  p.trackedSeconds = 60;
  p.activeSeconds = 45;
  p.mouseSeconds = 61;
  const ordered_json body = activityBatchRequestBody(p);
  EXPECT_EQ(body["started_at"], "2026-03-02T07:00:00Z");
  EXPECT_EQ(body["activity_rate_percentage"], 75);
  EXPECT_EQ(body["activity_rate_mouse_percentage"], 100);
  EXPECT_EQ(body["app_usage"], ordered_json::array());
  EXPECT_FALSE(body.contains("session_states"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : body.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "started_at", "ended_at", "tracked_seconds", "active_seconds", "idle_seconds", "mouse_events",
                      "keyboard_events", "screenshot_count", "meeting_time", "activity_rate_percentage",
                      "activity_rate_mouse_percentage", "activity_rate_keyboard_percentage", "app_usage"}));
  p.trackedSeconds = 0;
  p.sessionStates = {{"break_started", p.intervalStart}};
  const ordered_json zero = activityBatchRequestBody(p);
  EXPECT_EQ(zero["activity_rate_percentage"], 0);
  EXPECT_EQ(zero["session_states"][0]["occurred_at"], "2026-03-02T07:00:00Z");
}

TEST_F(BatchUploadTest, OfflineBatchesQueueAndGoOutOldestFirstWhenTheNetworkReturns) {
  poster.down = true;
  for (int minute : {1, 2, 3}) runToCompletion(service.sendOrQueue(batch(minute)));
  EXPECT_EQ(queued(), 3u);
  EXPECT_TRUE(poster.posted.empty());

  poster.down = false;
  ConnectivityService connectivity;
  runToCompletion(service.startConnectivityMonitoring(connectivity));
  EXPECT_EQ(queued(), 0u);
  ASSERT_EQ(poster.posted.size(), 3u);
  EXPECT_LT(postedStarts()[0], postedStarts()[1]);
  EXPECT_LT(postedStarts()[1], postedStarts()[2]);
}

TEST_F(BatchUploadTest, AFailingQueuedBatchStopsTheFlushBehindIt) {
  poster.down = true;
  for (int minute : {1, 2, 3}) runToCompletion(service.sendOrQueue(batch(minute)));
  poster.down = false;
  poster.failures = {false, true};  // the first goes out, the second is refused
  runToCompletion(service.flushPending());
  EXPECT_EQ(poster.posted.size(), 1u);
  EXPECT_EQ(queued(), 2u);

  // A fresh batch going out sends the rest after it.
  runToCompletion(service.sendOrQueue(batch(9)));
  EXPECT_EQ(poster.posted.size(), 4u);
  EXPECT_EQ(queued(), 0u);
}

TEST_F(BatchUploadTest, ABatchRefusedForGoodIsSetAsideAndTheOthersGoOn) {
  struct Case {
    int status;
    bool setAside;
  };
  for (const Case& c : {Case{422, true}, Case{400, true}, Case{401, false}, Case{429, false}, Case{503, false}}) {
    testing::TempDatabase freshDb;
    ActivityBatchDao freshQueue{*freshDb.manager};
    ScriptedPoster freshPoster;
    ActivityBatchUploadServiceImpl freshService{freshPoster, freshQueue, [] { return true; }, clock,
                                                defaultUuidGenerator()};
    freshPoster.down = true;
    for (int minute : {1, 2, 3}) runToCompletion(freshService.sendOrQueue(batch(minute)));
    freshPoster.down = false;
    freshPoster.refuseStatus = c.status;
    freshPoster.refuseStart = activityBatchRequestBody(batch(1))["started_at"];
    runToCompletion(freshService.flushPending());
    const auto rows = runToCompletion(freshQueue.getAll());
    if (c.setAside) {
      EXPECT_EQ(freshPoster.posted.size(), 2u) << c.status << ": the later batches went out";
      ASSERT_EQ(rows.size(), 1u) << c.status << ": the refused batch is kept, not lost";
      EXPECT_TRUE(freshService.setAside().contains(rows.front().id));
      runToCompletion(freshService.flushPending());
      EXPECT_EQ(freshPoster.posted.size(), 2u) << "set aside: not offered again in this run";
    } else {
      EXPECT_TRUE(freshPoster.posted.empty()) << c.status << ": may pass later, so the queue waits";
      EXPECT_EQ(rows.size(), 3u);
    }
  }
}

// What the service answered for good is written down with what each batch
// carried: sent at once, sent from the queue, refused. A record that cannot
// be written changes nothing about the sending.
TEST_F(BatchUploadTest, EveryAnsweredBatchIsWrittenDownWithWhatItCarried) {
  UploadRecordDao record{*db.manager, clock};
  service.keepRecordIn(record);
  ActivityBatchPayload first = batch(1, 50);
  first.keyboardEvents = 120;
  first.appUsage = {{"app", "code", "Code", 40}};
  runToCompletion(service.sendOrQueue(first));
  poster.down = true;
  for (int minute : {2, 3}) runToCompletion(service.sendOrQueue(batch(minute)));
  poster.down = false;
  poster.refuseStatus = 422;
  poster.refuseStart = activityBatchRequestBody(batch(2))["started_at"];
  runToCompletion(service.flushPending());
  runToCompletion(service.flushPending());  // a batch set aside is written down once

  const auto day = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
  const std::vector<UploadRecordEntry> kept = runToCompletion(record.recordsBetween(day, day.addDays(1)));
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].carried, first);
  EXPECT_EQ(kept[0].outcome, UploadOutcome::accepted);
  EXPECT_EQ(kept[1].carried, batch(2));
  EXPECT_EQ(kept[1].outcome, UploadOutcome::refused);
  EXPECT_EQ(kept[2].carried, batch(3));
  EXPECT_EQ(kept[2].outcome, UploadOutcome::accepted);
  EXPECT_EQ(kept[1].id, runToCompletion(dao.getAll()).at(0).id) << "the refused batch under its queued id";
  for (const auto& entry : kept) EXPECT_EQ(entry.kind, UploadKind::activityBatch);
  EXPECT_TRUE(runToCompletion(record.recordsBetween(day.addDays(1), day.addDays(2))).empty());

  sqlExec(db.manager->database(), QStringLiteral("DROP TABLE upload_records"));
  runToCompletion(service.sendOrQueue(batch(4)));
  EXPECT_EQ(poster.posted.size(), 3u);
  EXPECT_EQ(queued(), 1u) << "only the refused batch waits";
}

TEST_F(BatchUploadTest, SignedOutNothingIsSentOrKeptAndThePeriodicRetryWaits) {
  signedIn = false;
  runToCompletion(service.sendOrQueue(batch(1)));
  EXPECT_TRUE(poster.posted.empty());
  EXPECT_EQ(queued(), 0u);

  signedIn = true;
  poster.down = true;
  runToCompletion(service.sendOrQueue(batch(2)));
  service.schedulePeriodicRetry();
  poster.down = false;
  signedIn = false;
  clock.advance(std::chrono::seconds(30));
  EXPECT_EQ(queued(), 1u) << "signed out: the timer does nothing";
  signedIn = true;
  clock.advance(std::chrono::seconds(29));
  EXPECT_EQ(queued(), 1u);
  clock.advance(std::chrono::seconds(1));
  EXPECT_EQ(queued(), 0u);
}

}  // namespace
}  // namespace corvantix
