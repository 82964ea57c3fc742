#include "core/settings/testing_server_flag.h"
#include "tracking_rig.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using std::chrono::seconds;
using testing::TrackingRig;

ForegroundWindowInfo window(const char* process, const char* title = "doc", std::optional<QString> url = {}) {
  return {QString::fromLatin1(process), QString::fromLatin1(title), std::nullopt, std::move(url)};
}

class TrackingEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setTestingServerFlag(false);
    rig.desktop.setWindow(window("code"));
    rig.await(rig.orchestrator.initialize());
    QObject::connect(&rig.orchestrator, &TrackingOrchestrator::idleThresholdReached, [this] { ++idleNotices; });
    QObject::connect(&rig.timeline, &TimelineSyncEngine::meetingEnded, [this] { ++meetingEnds; });
  }

  QStringList events() const {
    QStringList names;
    for (const auto& row : rig.rows("SELECT event_type FROM session_events ORDER BY recorded_at, rowid")) {
      names << row.value("event_type").toString();
    }
    return names;
  }
  qint64 scalar(const QString& sql) const { return rig.rows(sql).front().first().toLongLong(); }
  void typeEverySecond(std::chrono::seconds duration) {
    rig.run(duration, [this] { rig.desktop.type(); });
  }

  TrackingRig rig;
  int idleNotices = 0;
  int meetingEnds = 0;
};

TEST_F(TrackingEngineTest, StartDrivesCollaboratorsInOrderAndSchedulesTheFirstScreenshot) {
  rig.await(rig.orchestrator.startSession("task"));
  ASSERT_TRUE(rig.orchestrator.currentSession().has_value());
  EXPECT_EQ(rig.orchestrator.currentSession()->status, SessionStatus::running);
  EXPECT_EQ(rig.desktop.counterResets, 1);
  EXPECT_EQ(rig.desktop.counterStarts, 1);
  EXPECT_EQ(events(), QStringList{"sessionStarted"});
  EXPECT_EQ(rig.screenshots.calls, std::vector<QString>{"start task"});
  rig.run(seconds(7));
  EXPECT_EQ(rig.screenshots.calls.size(), 1u);
  rig.run(seconds(1));
  EXPECT_EQ(rig.screenshots.calls.back(), "capture");
  EXPECT_TRUE(rig.orchestrator.isTracking());
}

TEST_F(TrackingEngineTest, PauseTwiceQuicklyGivesOneBreakAndOneClosedChunk) {
  rig.await(rig.orchestrator.startSession("task"));
  typeEverySecond(seconds(90));
  testing::TaskProbe<void> first(rig.orchestrator.pauseSession());
  testing::TaskProbe<void> second(rig.orchestrator.pauseSession());
  rig.run(seconds(1));
  ASSERT_TRUE(first.done() && second.done());
  EXPECT_EQ(events(), (QStringList{"sessionStarted", "breakStarted"}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM time_logs WHERE end_time IS NOT NULL"), 1);
  EXPECT_EQ(scalar("SELECT duration_seconds FROM time_logs"), 90);
  EXPECT_EQ(rig.orchestrator.pauseReason(), PauseReason::userBreak);
  EXPECT_EQ(rig.desktop.counterStops, 0) << "the counter keeps counting during a pause";

  rig.run(seconds(120));
  rig.await(rig.orchestrator.pauseForIdle());  // ignored: already paused
  rig.await(rig.orchestrator.resumeSession());
  EXPECT_EQ(events().back(), "breakResumed");
  EXPECT_EQ(rig.orchestrator.idleElapsed(), std::chrono::milliseconds(121000));
}

TEST_F(TrackingEngineTest, StopWhilePausedFoldsThePauseAndClosesNoSecondChunk) {
  for (bool clockOut : {false, true}) {
    rig.await(rig.orchestrator.startSession("task"));
    typeEverySecond(seconds(30));
    rig.await(rig.orchestrator.pauseSession());
    rig.run(seconds(45));
    const qint64 closedBefore = scalar("SELECT COUNT(*) FROM time_logs WHERE end_time IS NOT NULL");
    std::optional<std::chrono::milliseconds> idleAtStop;
    auto connection = QObject::connect(&rig.orchestrator, &TrackingOrchestrator::sessionChanged,
                                       [&](const auto&) { idleAtStop = rig.orchestrator.idleElapsed(); });
    rig.await(rig.orchestrator.stopSession(clockOut));
    QObject::disconnect(connection);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM time_logs WHERE end_time IS NOT NULL"), closedBefore);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM time_logs WHERE end_time IS NULL"), 0);
    EXPECT_EQ(events().back(), clockOut ? "clockOut" : "sessionStopped");
    EXPECT_FALSE(rig.orchestrator.currentSession().has_value());
    EXPECT_EQ(idleAtStop, std::chrono::milliseconds(0)) << "zeroed after the stop";
    EXPECT_EQ(rig.screenshots.calls.back(), "stop");
  }
  EXPECT_EQ(rig.desktop.counterStops, 2);
  // Both stops sent their state changes; sessionStopped never travels.
  QStringList states;
  for (const auto& batch : rig.uploads.sent) {
    for (const auto& change : batch.sessionStates) states << change.state;
  }
  EXPECT_FALSE(states.contains("stopped"));
  EXPECT_TRUE(states.contains("clock_out"));
}

// A machine going to sleep waits for the engine's word that the pause is
// recorded; the word comes once the pause is in the database, and also when
// there was nothing to pause.
TEST_F(TrackingEngineTest, LockPausesWithoutAnIdlePromptAndResumeLogsIdleEnded) {
  rig.desktop.answerAfter = std::chrono::milliseconds(40);
  std::vector<QString> lastEventWhenHandled;
  std::vector<qint64> openChunksWhenHandled;
  rig.desktop.onSleepOrLockHandled = [&] {
    lastEventWhenHandled.push_back(events().back());
    openChunksWhenHandled.push_back(scalar("SELECT COUNT(*) FROM time_logs WHERE end_time IS NULL"));
  };
  rig.await(rig.orchestrator.startSession("task"));
  typeEverySecond(seconds(10));
  rig.desktop.lockScreen();
  rig.run(seconds(1));
  EXPECT_EQ(rig.orchestrator.currentSession()->status, SessionStatus::paused);
  EXPECT_EQ(rig.orchestrator.pauseReason(), PauseReason::idle);
  EXPECT_EQ(events().back(), "idleStarted");
  EXPECT_EQ(rig.rows("SELECT note FROM session_events WHERE event_type = 'idleStarted'").at(0).value("note"),
            kLockPauseNote)
      << "a lock or sleep is told apart from idleness in the user's own record";
  EXPECT_EQ(idleNotices, 0);
  EXPECT_EQ(lastEventWhenHandled, std::vector<QString>{"idleStarted"});
  EXPECT_EQ(openChunksWhenHandled, std::vector<qint64>{0});
  rig.desktop.lockScreen();  // already paused: answered all the same
  rig.run(seconds(1));
  EXPECT_EQ(lastEventWhenHandled.size(), 2u);
  rig.await(rig.orchestrator.resumeSession());
  EXPECT_EQ(events().back(), "idleEnded");
}

TEST_F(TrackingEngineTest, IdleThresholdPausesOnceAndAwayDeductsTheBuffer) {
  rig.await(rig.orchestrator.startSession("task"));
  typeEverySecond(seconds(120));
  rig.run(seconds(310));  // no input
  EXPECT_EQ(idleNotices, 1);
  EXPECT_EQ(rig.orchestrator.currentSession()->status, SessionStatus::paused);
  const qint64 chunk = scalar("SELECT duration_seconds FROM time_logs");
  EXPECT_EQ(chunk, 120 + 300) << "the idle stretch is still in the closed chunk";

  rig.await(rig.orchestrator.confirmWasAwayDeductBuffer());
  EXPECT_EQ(scalar("SELECT duration_seconds FROM time_logs"), 120);
  EXPECT_EQ(rig.orchestrator.currentSession()->status, SessionStatus::paused);
  EXPECT_EQ(rig.timer.todayTotalSeconds(), 120);
}

TEST_F(TrackingEngineTest, WorkingAnswerCreditsTheBufferAndResumes) {
  rig.await(rig.orchestrator.startSession("task"));
  typeEverySecond(seconds(60));
  rig.run(seconds(301));
  ASSERT_EQ(rig.orchestrator.currentSession()->status, SessionStatus::paused);
  rig.await(rig.orchestrator.confirmWasAwayDeductBuffer());
  rig.await(rig.orchestrator.confirmWorkingPreservingBuffer());
  EXPECT_EQ(rig.orchestrator.currentSession()->status, SessionStatus::running);
  EXPECT_EQ(scalar("SELECT SUM(duration_seconds) FROM time_logs WHERE end_time IS NOT NULL"), 360);
  EXPECT_EQ(events().back(), "idleEnded");
  typeEverySecond(seconds(5));
  rig.run(seconds(310));
  EXPECT_EQ(idleNotices, 2) << "the latch was re-armed by the resume";
}

TEST_F(TrackingEngineTest, ApproachingIdleIsLoggedOncePerIdleStretch) {
  rig.await(rig.orchestrator.startSession("task"));
  rig.desktop.type();
  rig.clock.advance(std::chrono::milliseconds(299500));
  bool approaching = false;
  rig.await([&]() -> QCoro::Task<> { approaching = co_await rig.orchestrator.isApproachingIdle(); }());
  EXPECT_TRUE(approaching);
  rig.await(rig.orchestrator.logApproachingIdleIfNeeded());
  rig.await(rig.orchestrator.logApproachingIdleIfNeeded());
  EXPECT_EQ(events().count("approachingIdle"), 1);
  rig.desktop.type();
  rig.await(rig.orchestrator.logApproachingIdleIfNeeded());  // back: re-armed
  rig.clock.advance(std::chrono::milliseconds(299500));
  rig.await(rig.orchestrator.logApproachingIdleIfNeeded());
  EXPECT_EQ(events().count("approachingIdle"), 2);

  // In a meeting, or with the testing service's thresholds: never.
  rig.desktop.type();
  rig.desktop.setWindow(window("zoom"));
  rig.clock.advance(std::chrono::milliseconds(1000));  // poll picks the window up
  rig.clock.advance(std::chrono::milliseconds(298500));
  rig.await(rig.orchestrator.logApproachingIdleIfNeeded());
  EXPECT_EQ(events().count("approachingIdle"), 2);
  setTestingServerFlag(true);
  rig.desktop.setWindow(window("code"));
  rig.desktop.type();
  for (int i = 0; i < 20; ++i) {
    rig.clock.advance(seconds(1));
    rig.await(rig.orchestrator.logApproachingIdleIfNeeded());
  }
  EXPECT_EQ(events().count("approachingIdle"), 2);
  EXPECT_EQ(idleNotices, 1) << "15 s without input pause the session under the testing service";
  setTestingServerFlag(false);
}

TEST_F(TrackingEngineTest, SixtyProcessedTicksCommitOneMinuteStampedAtTheBlockStart) {
  // The session starts at 8:59:30, so the block is the 8:59 minute.
  rig.await(rig.orchestrator.startSession("task"));
  typeEverySecond(seconds(59));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM timeline_minutes"), 0);
  typeEverySecond(seconds(1));
  ASSERT_EQ(scalar("SELECT COUNT(*) FROM timeline_minutes"), 1);
  const auto row = rig.rows("SELECT * FROM timeline_minutes").front();
  EXPECT_EQ(row.value("captured_minute").toString(), "2026-03-02T08:59:00.000");
  EXPECT_EQ(row.value("active_seconds").toInt(), 60);
  EXPECT_EQ(row.value("productivity_percentage").toInt(), 100);
  EXPECT_EQ(row.value("task_id").toString(), "task");
}

TEST_F(TrackingEngineTest, PartialBlocksAreCommittedOnPauseWithPercentOverSixty) {
  const std::vector<std::pair<int, int>> cases = {{20, 33}, {30, 50}, {59, 98}};
  for (const auto& [activeSeconds, percent] : cases) {
    rig.await(rig.orchestrator.startSession("task"));
    typeEverySecond(seconds(activeSeconds));
    rig.await(rig.orchestrator.pauseSession());
    const auto row = rig.rows("SELECT * FROM timeline_minutes ORDER BY rowid DESC LIMIT 1").front();
    EXPECT_EQ(row.value("active_seconds").toInt(), activeSeconds);
    EXPECT_EQ(row.value("productivity_percentage").toInt(), percent);
    rig.await(rig.orchestrator.stopSession());
  }
}

TEST_F(TrackingEngineTest, MicrophoneMeetingCountsAsActiveWithoutInputAndEndsOnce) {
  rig.await(rig.orchestrator.startSession("task"));
  rig.desktop.setWindow(window("zoom", "Weekly"));
  rig.desktop.setMicrophone(true);
  rig.run(seconds(400));  // no input at all
  EXPECT_EQ(idleNotices, 0);
  EXPECT_GE(rig.orchestrator.trackedMeetingSeconds(), 395);
  EXPECT_EQ(scalar("SELECT SUM(active_seconds) FROM timeline_minutes"), 360) << "six full minutes, all active";
  const std::size_t batchesBefore = rig.uploads.sent.size();
  rig.desktop.setMicrophone(false);
  rig.desktop.setWindow(window("code"));
  rig.desktop.type();
  rig.run(seconds(5));
  EXPECT_EQ(meetingEnds, 1);
  EXPECT_EQ(rig.uploads.sent.size(), batchesBefore + 1) << "the end of a meeting reports a batch";
  EXPECT_EQ(rig.uploads.sent.back().meetingSeconds, rig.orchestrator.trackedMeetingSeconds());
}

TEST_F(TrackingEngineTest, FailingSensorsNeverStopTheEngine) {
  rig.await(rig.orchestrator.startSession("task"));
  rig.desktop.failCounts = true;
  rig.desktop.failMicrophone = true;
  typeEverySecond(seconds(30));
  rig.desktop.setWindow(window("firefox", "News", QStringLiteral("https://www.example.org")));
  typeEverySecond(seconds(30));
  rig.desktop.failWindow = true;
  typeEverySecond(seconds(10));  // these ticks are lost
  rig.desktop.failWindow = false;
  rig.desktop.failCounts = false;
  rig.desktop.failMicrophone = false;
  typeEverySecond(seconds(10));
  rig.await(rig.orchestrator.pauseSession());
  EXPECT_EQ(scalar("SELECT SUM(active_seconds) FROM timeline_minutes"), 70);
  const auto usage = rig.rows("SELECT resolved_identifier, duration_seconds FROM app_usage ORDER BY start_time");
  ASSERT_EQ(usage.size(), 2u);
  EXPECT_EQ(usage[0].value("resolved_identifier").toString(), "code");
  EXPECT_EQ(usage[1].value("resolved_identifier").toString(), "example.org");
}

// The tick takes the totals from the desktop's sample of the second, which
// may be up to a second old by the clock-out; the batch the clock-out
// closes asks, so presses after the last tick (the clock-out's own click)
// are in it.
TEST_F(TrackingEngineTest, PressesAfterTheLastTickAreInTheBatchTheClockOutCloses) {
  rig.desktop.answerAfter = std::chrono::milliseconds(40);
  rig.await(rig.orchestrator.startSession("task"));
  typeEverySecond(seconds(20));
  rig.desktop.input(2, 3);
  rig.await(rig.orchestrator.stopSession(true));
  qint64 keys = 0;
  qint64 clicks = 0;
  for (const auto& batch : rig.uploads.sent) {
    keys += batch.keyboardEvents;
    clicks += batch.mouseEvents;
  }
  EXPECT_EQ(keys, rig.desktop.totals.keyboard);
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(rig.uploads.sent.back().sessionStates.back().state, "clock_out");
}

// A desktop that cannot tell the time since the last input (a Wayland
// compositor without an idle protocol): no tick is lost over it. A second
// with a press counted is active, the others are not, the window is still
// recorded, and no idle prompt comes on a figure nobody knows; once the idle
// time is told again, the prompt comes as before.
TEST_F(TrackingEngineTest, AnUnknownIdleTimeLosesNoSecondAndCountsSecondsWithPressesAsActive) {
  rig.desktop.answerAfter = std::chrono::milliseconds(30);
  rig.await(rig.orchestrator.startSession("task"));
  rig.desktop.failIdle = true;
  int second = 0;
  rig.run(seconds(120), [&] {
    if (second++ % 3 == 0) rig.desktop.type();
  });
  rig.run(seconds(400));  // hands off
  EXPECT_EQ(idleNotices, 0);
  EXPECT_EQ(rig.orchestrator.currentSession()->status, SessionStatus::running);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM timeline_minutes"), 8) << "every minute is committed";
  EXPECT_EQ(scalar("SELECT SUM(active_seconds) FROM timeline_minutes"), 40);

  rig.desktop.failIdle = false;
  rig.run(seconds(310));
  EXPECT_EQ(idleNotices, 1) << "the idle time is known again";
  const auto usage = rig.rows("SELECT resolved_identifier, duration_seconds FROM app_usage");
  ASSERT_EQ(usage.size(), 1u);
  EXPECT_EQ(usage[0].value("resolved_identifier").toString(), "code");
  EXPECT_GE(usage[0].value("duration_seconds").toInt(), 520) << "the window was recorded throughout";
}

// The sensors answer after a queued round trip here, as the real channel
// does, so a command can land while the per-second tick is between its
// awaits. Whatever lands there, the tick must not count that second or
// reopen application usage behind the command's back.
TEST_F(TrackingEngineTest, ACommandLandingMidTickCountsNoSecondAndLeavesNoTasklessUsage) {
  struct Case {
    const char* name;
    std::function<QCoro::Task<>()> command;
    bool stops;
  };
  const std::vector<Case> cases = {
      {"break", [this] { return rig.orchestrator.pauseSession(); }, false},
      {"idle", [this] { return rig.orchestrator.pauseForIdle(); }, false},
      {"stop", [this] { return rig.orchestrator.stopSession(); }, true},
  };
  rig.desktop.answerAfter = std::chrono::milliseconds(40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 usageBefore = scalar("SELECT COALESCE(SUM(duration_seconds), 0) FROM app_usage");
    const qint64 activeBefore = scalar("SELECT COALESCE(SUM(active_seconds), 0) FROM timeline_minutes");
    rig.await(rig.orchestrator.startSession("task"));
    typeEverySecond(seconds(30));
    std::optional<testing::TaskProbe<void>> landed;
    rig.desktop.onWindowPoll = [&] {
      if (!landed) landed.emplace(c.command());
    };
    typeEverySecond(seconds(2));
    rig.desktop.onWindowPoll = nullptr;
    ASSERT_TRUE(landed && landed->done());
    landed->rethrow();

    rig.run(seconds(3600));  // an hour away
    if (c.stops) {
      rig.await(rig.orchestrator.startSession("task"));
    } else {
      rig.await(rig.orchestrator.resumeSession());
    }
    typeEverySecond(seconds(10));
    rig.await(rig.orchestrator.stopSession());

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM app_usage WHERE task_id IS NULL"), 0);
    // About 42 s of work around the hour away; none of the hour.
    EXPECT_LE(scalar("SELECT SUM(duration_seconds) FROM app_usage") - usageBefore, 45);
    EXPECT_LE(scalar("SELECT SUM(active_seconds) FROM timeline_minutes") - activeBefore, 42);
    EXPECT_FALSE(rig.timeline.isRunning());
  }
}

TEST_F(TrackingEngineTest, AStopOrBreakArrivingMidStartRunsAfterTheStartAndLeavesNothingBehind) {
  rig.desktop.answerAfter = std::chrono::milliseconds(40);
  testing::TaskProbe<void> start(rig.orchestrator.startSession("task"));
  rig.clock.advance(std::chrono::milliseconds(50));  // the start is between its sensor calls
  ASSERT_FALSE(start.done());
  testing::TaskProbe<void> pause(rig.orchestrator.pauseSession());
  testing::TaskProbe<void> stop(rig.orchestrator.stopSession(true));
  rig.run(seconds(20));
  ASSERT_TRUE(start.done() && pause.done() && stop.done());
  EXPECT_FALSE(rig.orchestrator.currentSession().has_value());
  EXPECT_FALSE(rig.timeline.isRunning());
  EXPECT_EQ(events(), (QStringList{"sessionStarted", "breakStarted", "clockOut"}));
  const auto& calls = rig.screenshots.calls;
  const auto indexOf = [&](const char* call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  EXPECT_LT(indexOf("start task"), indexOf("stop")) << "screenshots were started after the stop";
  EXPECT_LT(indexOf("stop"), static_cast<std::ptrdiff_t>(calls.size()));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM time_logs WHERE end_time IS NULL"), 0);
}

TEST_F(TrackingEngineTest, TaskTimerChunksAndTotals) {
  // A chunk left open by a crash is closed with 0 s at initialise.
  rig.await(rig.timeLogDao.insert({"crashed", "task", "2026-03-02T07:00:00.000", std::nullopt, 0}));
  rig.await(rig.timeLogDao.insert({"earlier", "task", "2026-03-01T10:00:00.000", "2026-03-01T11:00:00.000", 3600}));
  rig.await(rig.timer.initialize());
  EXPECT_EQ(scalar("SELECT duration_seconds FROM time_logs WHERE id = 'crashed'"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM time_logs WHERE end_time IS NULL"), 0);

  int snapshots = 0;
  QObject::connect(&rig.timer, &TaskTimerEngine::snapshotPublished, [&](const TaskTimerSnapshot&) { ++snapshots; });
  rig.await(rig.timer.creditLastChunk(300));
  EXPECT_EQ(snapshots, 0) << "no task: nothing to credit, nothing published";

  rig.await(rig.timer.startChunk("task"));
  rig.run(seconds(120));
  EXPECT_EQ(rig.timer.taskElapsedSeconds(), 3600 + 120) << "earlier days count for the task";
  EXPECT_EQ(rig.timer.todayTotalSeconds(), 120) << "but not for today";
  rig.await(rig.timer.finalizeCurrentChunk());
  rig.await(rig.timer.deductFromLastChunk(300));
  EXPECT_EQ(scalar("SELECT duration_seconds FROM time_logs ORDER BY end_time DESC LIMIT 1"), 0);
  EXPECT_EQ(rig.timer.todayTotalSeconds(), 0) << "both totals drop by the chunk's 120 s";
  EXPECT_EQ(rig.timer.taskElapsedSeconds(), 3600);
  rig.await(rig.timer.creditLastChunk(300));
  EXPECT_EQ(rig.timer.todayTotalSeconds(), 300);
  EXPECT_GT(snapshots, 0);

  rig.await(rig.timer.startChunk("task"));
  rig.run(seconds(5));
  rig.await(rig.timer.startChunk("task"));  // while running: the first one is closed
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM time_logs WHERE end_time IS NULL"), 1);
  EXPECT_EQ(scalar("SELECT duration_seconds FROM time_logs ORDER BY end_time DESC LIMIT 1"), 5);
}

}  // namespace
}  // namespace corvantix
