#include "core/idle/idle_prompt_config.h"
#include "core/settings/testing_server_flag.h"
#include "domain/services/activity_batch_orchestrator.h"
#include "domain/services/batch_interval_accumulator.h"
#include "domain/services/meeting_detector.h"
#include "domain/services/monotonic_clock.h"
#include "domain/services/monotonic_stopwatch.h"
#include "domain/services/session_state_buffer.h"
#include "fake_desktop.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::runToCompletion;
using testing::VirtualClock;

TEST(MonotonicClockTest, DropsTicksCloserThan085Seconds) {
  std::vector<double> readings{10.0, 10.0, 10.5, 11.0, 11.84, 11.86};
  std::size_t next = 0;
  MonotonicClock gate(
      [&]() -> QCoro::Task<double> { return [](double r) -> QCoro::Task<double> { co_return r; }(readings[next++]); });
  runToCompletion(gate.reset());  // 10.0
  std::vector<bool> answers;
  for (int i = 0; i < 5; ++i) answers.push_back(runToCompletion(gate.shouldProcessTick()));
  // 10.0: too close to the reset; 10.5: refused and not kept; 11.0 measured
  // against 10.0; 11.84 too close to 11.0; 11.86 just far enough.
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true, false, true}));
}

TEST(MonotonicClockTest, TheBunchingGateFromAFreshStart) {
  std::vector<double> readings{0.0, 0.5, 1.0};
  std::size_t next = 0;
  MonotonicClock gate(
      [&]() -> QCoro::Task<double> { return [](double r) -> QCoro::Task<double> { co_return r; }(readings[next++]); });
  std::vector<bool> answers;
  for (int i = 0; i < 3; ++i) answers.push_back(runToCompletion(gate.shouldProcessTick()));
  EXPECT_EQ(answers, (std::vector<bool>{true, false, true}));
}

TEST(MonotonicStopwatchTest, AccumulatesRunningTimeAndIgnoresWallClockJumps) {
  VirtualClock clock;
  MonotonicStopwatch watch(clock);
  watch.start();
  clock.advance(milliseconds(1500));
  clock.jumpWallClock(-std::chrono::hours(2));
  watch.stop();
  clock.advance(seconds(10));  // stopped: not counted
  watch.start();
  watch.start();  // no effect while running
  clock.advance(milliseconds(700));
  EXPECT_EQ(watch.elapsed(), milliseconds(2200));
  EXPECT_EQ(watch.elapsedSeconds(), 2);
  watch.reset();
  clock.advance(milliseconds(300));
  EXPECT_EQ(watch.elapsed(), milliseconds(300)) << "a running stopwatch restarts from zero";
}

TEST(IdlePromptConfigTest, NormalAndTestingServerValues) {
  struct Case {
    bool testing;
    int idle, approaching, countdown;
    const char* label;
  };
  for (const Case& c : {Case{false, 300, 299, 60, "5 minutes"}, Case{true, 15, 15, 30, "15 seconds"}}) {
    setTestingServerFlag(c.testing);
    EXPECT_EQ(IdlePromptConfig::idleThreshold(), seconds(c.idle));
    EXPECT_EQ(IdlePromptConfig::approachingIdleThreshold(), seconds(c.approaching));
    EXPECT_EQ(IdlePromptConfig::promptCountdownSeconds(), c.countdown);
    EXPECT_EQ(IdlePromptConfig::promptCountdown(), seconds(c.countdown));
    EXPECT_EQ(IdlePromptConfig::idleThresholdLabel(), QString::fromLatin1(c.label));
  }
  setTestingServerFlag(false);
  EXPECT_EQ(IdlePromptConfig::kIdleBuffer, seconds(300));
}

ForegroundWindowInfo win(const char* process, const char* title = "", std::optional<QString> url = std::nullopt) {
  return {QString::fromLatin1(process), QString::fromLatin1(title), std::nullopt, std::move(url)};
}

TEST(MeetingDetectorTest, ForegroundMeetings) {
  MeetingDetector detector;
  struct Case {
    std::optional<ForegroundWindowInfo> window;
    bool meeting;
  };
  const std::vector<Case> cases = {
      {std::nullopt, false},
      {win("us.zoom.xos"), true},
      {win("code", "zoom meeting notes"), false},
      {win("google-chrome", "Standup", QStringLiteral("https://meet.google.com/abc-defg-hij")), true},
      {win("firefox", "Docs", QStringLiteral("https://docs.example.org")), false},
      {win("firefox", "ZOOM MEETING - Weekly"), true},
      {win("firefox", "Calendar"), false},
      {win("Microsoft Edge", "x", QStringLiteral("https://teams.microsoft.com/l/meetup")), true},
      {win("brave", "x", QStringLiteral("https://meet.jit.si/room")), true},
      // Linux window classes: Chromium's names no "chrome".
      {win("Chromium", "Daily stand-up - Chromium", QStringLiteral("http://meet.jit.si/meeting.html")), true},
      {win("chromium-browser", "Docs", QStringLiteral("https://docs.example.org")), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detector.isMeeting(c.window), c.meeting) << (c.window ? c.window->processName.toStdString() : "none");
  }
}

TEST(MeetingDetectorTest, MicrophoneMeetingsAndRecording) {
  MeetingDetector detector;
  EXPECT_FALSE(detector.isMicMeeting({false, {}}, win("slack")));
  EXPECT_TRUE(detector.isMicMeeting({true, {}}, win("com.tinyspeck.Slack")));
  EXPECT_TRUE(detector.isMicMeeting({true, {}}, win("firefox")));
  EXPECT_FALSE(detector.isMicMeeting({true, {}}, win("gedit")));
  EXPECT_FALSE(detector.isMicMeeting({true, {}}, std::nullopt));
  EXPECT_TRUE(detector.isMicMeeting({true, {"Discord"}}, win("gedit")));
  EXPECT_FALSE(detector.isMicMeeting({true, {"audacity"}}, win("zoom")));

  RecordingDetector recording(RecordingDetector::executableNameFromPath("C:\\apps\\bin/corvantix-tracker"));
  EXPECT_FALSE(recording.isRecording({false, {"obs"}}));
  EXPECT_TRUE(recording.isRecording({true, {}}));
  EXPECT_FALSE(recording.isRecording({true, {"Corvantix-Tracker"}})) << "its own capture does not count";
  EXPECT_TRUE(recording.isRecording({true, {"corvantix-tracker", "obs"}}));
}

TEST(BatchIntervalAccumulatorTest, BucketsSecondsByMinute) {
  BatchIntervalAccumulator accumulator;
  const QDateTime nine(QDate(2026, 3, 2), QTime(9, 0, 58));
  accumulator.recordTick(true, 3, 0, nine.addSecs(2));  // 9:01:00
  accumulator.recordTick(true, 2, 1, nine);             // 9:00:58
  accumulator.recordTick(false, 0, 4, nine.addSecs(1));
  accumulator.recordTick(false, 0, 0, nine.addSecs(3));
  const BatchIntervalSnapshot snapshot = accumulator.drain();
  ASSERT_EQ(snapshot.samples.size(), 2u);
  EXPECT_EQ(snapshot.samples[0], (ActivityIntervalSample{QDateTime(QDate(2026, 3, 2), QTime(9, 0)), 2, 1, 5, 2, 2, 1}));
  EXPECT_EQ(snapshot.samples[1], (ActivityIntervalSample{QDateTime(QDate(2026, 3, 2), QTime(9, 1)), 2, 1, 0, 3, 0, 1}));
  EXPECT_EQ(snapshot.mouseSeconds, 2);
  EXPECT_EQ(snapshot.keyboardSeconds, 2);
  EXPECT_TRUE(accumulator.drain().samples.empty());
}

TEST(SessionStateBufferTest, KeepsReportableEventsOldestFirst) {
  SessionStateBuffer buffer;
  const QDateTime t(QDate(2026, 3, 2), QTime(9, 0));
  buffer.add(SessionEventType::breakStarted, t.addSecs(5));
  buffer.add(SessionEventType::sessionStopped, t.addSecs(6));
  buffer.add(SessionEventType::sessionStarted, t);
  buffer.add(SessionEventType::clockOut, t.addSecs(9));
  EXPECT_FALSE(buffer.isEmpty());
  EXPECT_EQ(buffer.drain(), (std::vector<SessionStateChange>{
                                {"started", t}, {"break_started", t.addSecs(5)}, {"clock_out", t.addSecs(9)}}));
  EXPECT_TRUE(buffer.isEmpty());
}

class BatchOrchestratorTest : public ::testing::Test {
 protected:
  VirtualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
  testing::FakeDesktop desktop{clock};
  testing::RecordingBatchUploads uploads;
  testing::FakeClockInGuard guard;
  BatchIntervalAccumulator accumulator;
  SessionStateBuffer buffer;
  qint64 active = 0, idle = 0, meeting = 0;
  int flushes = 0;
  ActivityBatchOrchestrator batches{
      ActivityBatchDependencies{[this]() -> ActivityBatchUploadService& { return uploads; }, desktop.inputCounter(),
                                [this]() -> AttendanceClockInGuard& { return guard; }, accumulator, buffer,
                                [this] { return active; }, [this] { return idle; }, [this] { return meeting; },
                                [](QDateTime, QDateTime) -> QCoro::Task<std::vector<AppUsageSummary>> {
                                  co_return std::vector<AppUsageSummary>{{"app", "code", "Code", 60}};
                                },
                                [this]() -> QCoro::Task<> {
                                  ++flushes;
                                  co_return;
                                },
                                clock}};

  void report() { runToCompletion(batches.report()); }
};

TEST_F(BatchOrchestratorTest, FiguresAndRatesOfABatch) {
  runToCompletion(batches.onSessionStarted());
  const QDateTime started = clock.now();
  for (int s = 0; s < 120; ++s) {
    accumulator.recordTick(s < 90, s < 20 ? 1 : 0, s < 45 ? 2 : 0, clock.now());
    clock.advance(seconds(1));
  }
  active = 90;
  idle = 30;
  desktop.type(20);
  desktop.click(90);
  report();
  ASSERT_EQ(uploads.sent.size(), 1u);
  const ActivityBatchPayload& p = uploads.sent[0];
  EXPECT_EQ(p.intervalStart, started);
  EXPECT_EQ(p.intervalEnd, clock.now());
  EXPECT_EQ(p.trackedSeconds, 120);
  EXPECT_EQ(p.activeSeconds, 90);
  EXPECT_EQ(p.idleSeconds, 30);
  EXPECT_EQ(p.mouseSeconds, 45);
  EXPECT_EQ(p.keyboardSeconds, 20);
  EXPECT_EQ(p.mouseEvents, 90);
  EXPECT_EQ(p.keyboardEvents, 20);
  EXPECT_EQ(p.screenshotCount, 0);
  EXPECT_EQ(ActivityBatchOrchestrator::ratePercent(p.activeSeconds, p.trackedSeconds), 75);
  EXPECT_EQ(ActivityBatchOrchestrator::ratePercent(p.mouseSeconds, p.trackedSeconds), 38);
  EXPECT_EQ(ActivityBatchOrchestrator::ratePercent(5, 0), 0);
  EXPECT_EQ(p.intervalSamples.size(), 2u);
  EXPECT_EQ(p.appUsage.size(), 1u);
  EXPECT_EQ(flushes, 1);
}

TEST_F(BatchOrchestratorTest, NothingNewSendsNothingAndKeepsTheIntervalStart) {
  runToCompletion(batches.onSessionStarted());
  const QDateTime started = clock.now();
  clock.advance(seconds(30));
  report();
  EXPECT_TRUE(uploads.sent.empty());
  clock.advance(seconds(30));
  buffer.add(SessionEventType::breakStarted, clock.now());  // only a state change
  report();
  ASSERT_EQ(uploads.sent.size(), 1u);
  EXPECT_EQ(uploads.sent[0].intervalStart, started) << "the empty report did not move the start";
  EXPECT_EQ(uploads.sent[0].trackedSeconds, 0);
  EXPECT_EQ(uploads.sent[0].sessionStates.size(), 1u);
}

TEST_F(BatchOrchestratorTest, InputSecondsAreCappedByTrackedSecondsAndMinutesSplitAcrossBatches) {
  runToCompletion(batches.onSessionStarted());
  for (int s = 0; s < 30; ++s) {
    accumulator.recordTick(true, 1, 1, clock.now());
    clock.advance(seconds(1));
  }
  active = 10;
  report();
  for (int s = 0; s < 10; ++s) {
    accumulator.recordTick(true, 0, 0, clock.now());
    clock.advance(seconds(1));
  }
  active = 20;
  report();
  ASSERT_EQ(uploads.sent.size(), 2u);
  EXPECT_EQ(uploads.sent[0].mouseSeconds, 10) << "30 mouse seconds in a 10-second batch";
  EXPECT_EQ(uploads.sent[0].keyboardSeconds, 10);
  ASSERT_EQ(uploads.sent[0].intervalSamples.size(), 1u);
  ASSERT_EQ(uploads.sent[1].intervalSamples.size(), 1u);
  EXPECT_EQ(uploads.sent[0].intervalSamples[0].bucketStart, uploads.sent[1].intervalSamples[0].bucketStart);
  EXPECT_EQ(uploads.sent[0].intervalSamples[0].bucketSeconds, 30);
  EXPECT_EQ(uploads.sent[1].intervalSamples[0].bucketSeconds, 10);
}

TEST_F(BatchOrchestratorTest, GuardRefusalAndFailedUploadKeepTheBaselines) {
  runToCompletion(batches.onSessionStarted());
  active = 50;
  guard.clockedIn = false;
  report();
  EXPECT_TRUE(uploads.sent.empty());
  EXPECT_EQ(flushes, 0) << "a refused report does nothing else";
  guard.clockedIn = true;
  uploads.fail = true;
  EXPECT_THROW(report(), AppException);
  uploads.fail = false;
  report();
  ASSERT_EQ(uploads.sent.size(), 1u);
  EXPECT_EQ(uploads.sent[0].activeSeconds, 50) << "the failed batch's seconds are counted again";
}

TEST_F(BatchOrchestratorTest, ASlowReportDoesNotOverwriteTheNextSessionsBaselines) {
  runToCompletion(batches.onSessionStarted());
  active = 30;
  uploads.scheduler = &clock;
  uploads.slowBy = seconds(20);
  testing::TaskProbe<void> slow(batches.report());  // a pause's report, still posting
  clock.advance(seconds(5));
  ASSERT_FALSE(slow.done());
  // Stop and start again meanwhile: the new session's counters begin at zero.
  uploads.slowBy = {};
  active = 0;
  batches.onSessionStarting();
  runToCompletion(batches.onSessionStarted());
  const QDateTime restarted = clock.now();
  clock.advance(seconds(15));
  ASSERT_TRUE(slow.done());
  ASSERT_EQ(uploads.sent.size(), 1u);
  EXPECT_EQ(uploads.sent[0].activeSeconds, 30);

  active = 12;
  clock.advance(seconds(12));
  report();
  ASSERT_EQ(uploads.sent.size(), 2u);
  EXPECT_EQ(uploads.sent[1].activeSeconds, 12) << "measured from the new session's start";
  EXPECT_EQ(uploads.sent[1].intervalStart, restarted);
}

TEST_F(BatchOrchestratorTest, TheFinalBatchIsKeptWithoutAskingTheService) {
  runToCompletion(batches.onSessionStarted());
  active = 25;
  clock.advance(seconds(25));
  runToCompletion(batches.keepFinal());
  EXPECT_EQ(guard.checks, 0) << "no network wait before the stretch is safe";
  EXPECT_TRUE(uploads.sent.empty());
  ASSERT_EQ(uploads.kept.size(), 1u);
  EXPECT_EQ(uploads.kept[0].activeSeconds, 25);
  report();
  EXPECT_TRUE(uploads.sent.empty()) << "the kept stretch is not reported twice";
}

TEST_F(BatchOrchestratorTest, AWallClockSetBackNeverGivesAReversedInterval) {
  runToCompletion(batches.onSessionStarted());
  clock.advance(seconds(60));
  clock.jumpWallClock(-std::chrono::hours(1));
  active = 60;
  report();
  ASSERT_EQ(uploads.sent.size(), 1u);
  EXPECT_LE(uploads.sent[0].intervalStart, uploads.sent[0].intervalEnd);
  EXPECT_EQ(uploads.sent[0].activeSeconds, 60);
}

}  // namespace
}  // namespace corvantix
