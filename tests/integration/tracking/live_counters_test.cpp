// Today's activity and the live counters over the real tracking engine in
// virtual time, with a remote service that answers late.
#include "core/errors/exceptions.h"
#include "domain/repositories/remote_activity_repository.h"
#include "presentation/blocs/activity_bloc.h"
#include "presentation/blocs/activity_counter_cubit.h"
#include "tracking_rig.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The service's read-back endpoints, answering after a round trip.
class SlowRemoteActivity final : public RemoteActivityRepository {
 public:
  explicit SlowRemoteActivity(Scheduler& scheduler) : scheduler_(scheduler) {}

  QCoro::Task<AppUsagePage> fetchApps(int, int, AppsFilter) override {
    co_await scheduler_.delay(answerAfter);
    co_return AppUsagePage{};
  }
  QCoro::Task<std::vector<TimelineSlot>> fetchTimeline() override {
    co_await scheduler_.delay(answerAfter);
    if (failTimeline) throw SocketException("connection refused");
    co_return std::vector<TimelineSlot>(timeline);  // copies: co_return moves from an lvalue
  }
  QCoro::Task<DesktopActivitySummary> fetchActivity() override {
    ++summaryFetches;
    co_await scheduler_.delay(answerAfter);
    if (failSummary) throw SocketException("connection refused");
    co_return DesktopActivitySummary(summary);
  }
  QCoro::Task<std::vector<SessionStateEntity>> fetchSessionStates() override {
    co_await scheduler_.delay(answerAfter * 2);
    if (failStates) throw SocketException("connection refused");
    co_return std::vector<SessionStateEntity>(states);
  }

  milliseconds answerAfter{250};
  DesktopActivitySummary summary;
  std::vector<TimelineSlot> timeline;
  std::vector<SessionStateEntity> states;
  bool failSummary = false;
  bool failStates = false;
  bool failTimeline = false;
  int summaryFetches = 0;

 private:
  Scheduler& scheduler_;
};

// The attendance status as the attendance state machine announces it.
class AttendanceStatusSource final : public Cubit<std::optional<AttendanceStatus>> {
 public:
  AttendanceStatusSource() : Cubit(std::nullopt) {}
  void set(std::optional<AttendanceStatus> status) { emitState(status); }
};

DesktopActivitySummary summaryOf(QString date, qint64 active, qint64 idle, qint64 keys, qint64 clicks,
                                 qint64 meeting = 0) {
  DesktopActivitySummary s;
  s.date = std::move(date);
  s.activeSeconds = active;
  s.idleSeconds = idle;
  s.totalTrackedSeconds = active + idle;
  s.keyboardEvents = keys;
  s.mouseEvents = clicks;
  s.meetingTime = meeting;
  return s;
}

class LiveCountersTest : public ::testing::Test {
 protected:
  explicit LiveCountersTest(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(8, 59, 30))) : rig(start) {}

  void SetUp() override {
    rig.desktop.answerAfter = milliseconds(40);
    rig.desktop.setWindow(ForegroundWindowInfo{"code", "main.cpp", std::nullopt, std::nullopt});
    rig.await(rig.orchestrator.initialize());
    remote.summary = summaryOf(QStringLiteral("2026-03-02"), 600, 120, 900, 300, 60);
  }
  void TearDown() override {
    if (counters) counters->close();
    activity.close();
  }

  void build() {
    counters = std::make_unique<ActivityCounterCubit>(
        ActivityCounterDependencies{activity, [this] { return attendance.state(); }, attendance,
                                    [this]() -> QCoro::Task<bool> { return rig.orchestrator.isInCall(); },
                                    [this] { return idleAway; }, rig.clock, rig.clock});
  }
  void load() {
    activity.add(ActivityLoadRequested{});
    rig.run(seconds(1));
    ASSERT_EQ(activity.state().status, ActivityStatus::loaded);
  }
  void clockIn() {
    attendance.set(AttendanceStatus::working);
    rig.await(rig.orchestrator.startSession(QStringLiteral("task")));
  }
  const ActivityCounterState& live() const { return counters->state(); }

  testing::TrackingRig rig;
  SlowRemoteActivity remote{rig.clock};
  int batchFlushes = 0;
  ActivityBloc activity{ActivityBlocDependencies{remote,
                                                 [this]() -> QCoro::Task<> {
                                                   ++batchFlushes;
                                                   co_await rig.clock.delay(milliseconds(300));
                                                 },
                                                 rig.desktop.inputCounter(), rig.orchestrator, rig.clock, rig.clock}};
  AttendanceStatusSource attendance;
  bool idleAway = false;
  std::unique_ptr<ActivityCounterCubit> counters;
};

TEST_F(LiveCountersTest, SeededFromTheServerThenEachSecondGoesWhereTheDayIs) {
  load();
  build();
  EXPECT_EQ(live().activeSeconds, 600);
  EXPECT_EQ(live().meetingSeconds, 60);
  EXPECT_FALSE(live().isShiftActive);
  EXPECT_TRUE(live().hasData()) << "the server's seconds alone are data";

  // Clocked out: seconds go nowhere even with the engine running.
  rig.await(rig.orchestrator.startSession(QStringLiteral("task")));
  rig.run(seconds(5), [this] { rig.desktop.type(); });
  EXPECT_EQ(live().activeSeconds, 600);

  attendance.set(AttendanceStatus::working);
  EXPECT_TRUE(live().isShiftActive);
  rig.run(seconds(10), [this] { rig.desktop.type(); });
  EXPECT_GE(live().activeSeconds, 609);
  EXPECT_LE(live().activeSeconds, 611);
  EXPECT_EQ(live().idleSeconds, 120);
  EXPECT_EQ(live().meetingSeconds, 60);

  // A meeting: every active second is a meeting second too.
  rig.desktop.setMicrophone(true, {"zoom"});
  const qint64 activeBefore = live().activeSeconds;
  rig.run(seconds(10), [this] { rig.desktop.type(); });
  // (the engine reads the microphone every 2 s)
  EXPECT_GE(live().meetingSeconds - 60, live().activeSeconds - activeBefore - 2);
  EXPECT_LE(live().meetingSeconds - 60, live().activeSeconds - activeBefore);
  rig.desktop.setMicrophone(false);
  rig.run(seconds(3), [this] { rig.desktop.type(); });
  const qint64 meetingAfter = live().meetingSeconds;
  rig.run(seconds(5), [this] { rig.desktop.type(); });
  EXPECT_EQ(live().meetingSeconds, meetingAfter) << "the call ended";

  // A break counts nothing; idle-away counts idle seconds.
  const ActivityCounterState beforeBreak = live();
  attendance.set(AttendanceStatus::inBreak);
  rig.run(seconds(10));
  EXPECT_EQ(live().activeSeconds, beforeBreak.activeSeconds);
  EXPECT_EQ(live().idleSeconds, beforeBreak.idleSeconds);
  attendance.set(AttendanceStatus::working);
  idleAway = true;
  rig.run(seconds(10));
  EXPECT_GE(live().idleSeconds, beforeBreak.idleSeconds + 9);
  EXPECT_LE(live().activeSeconds, beforeBreak.activeSeconds + 1);
}

TEST_F(LiveCountersTest, InputDuringTheShiftAddsToTheServersCountsAndNothingBeforeIt) {
  load();
  build();
  rig.await(rig.orchestrator.startSession(QStringLiteral("task")));
  rig.run(seconds(3), [this] { rig.desktop.input(5, 1); });
  EXPECT_EQ(live().keyboardEvents, 900) << "not clocked in: the input is not the shift's";
  EXPECT_EQ(live().mouseEvents, 300);

  attendance.set(AttendanceStatus::working);
  rig.run(seconds(4), [this] { rig.desktop.input(5, 1); });
  // The dashboard's snapshot trails the input by up to a second.
  EXPECT_GE(live().keyboardEvents, 900 + 15);
  EXPECT_LE(live().keyboardEvents, 900 + 20);
  EXPECT_GE(live().mouseEvents, 300 + 3);
  EXPECT_LE(live().mouseEvents, 300 + 4);

  // The engine resets its counter at the next session: a drop is no input.
  const ActivityCounterState before = live();
  rig.await(rig.orchestrator.stopSession());
  rig.await(rig.orchestrator.startSession(QStringLiteral("task")));
  rig.run(seconds(2));
  EXPECT_EQ(live().keyboardEvents, before.keyboardEvents);
  EXPECT_EQ(live().mouseEvents, before.mouseEvents);
}

TEST_F(LiveCountersTest, ALowerServerSummaryLowersNothingUnlessTheShiftChangedSince) {
  build();
  clockIn();
  // The dashboard reloads at every clock-in: that summary is taken whole.
  load();
  rig.run(seconds(20), [this] { rig.desktop.type(); });
  const ActivityCounterState counted = live();
  ASSERT_GT(counted.activeSeconds, 600);
  ASSERT_GT(counted.keyboardEvents, 900);

  // The server has not received the last batches yet.
  remote.summary = summaryOf(QStringLiteral("2026-03-02"), 605, 100, 10, 5);
  load();
  EXPECT_GE(live().activeSeconds, counted.activeSeconds);
  EXPECT_EQ(live().idleSeconds, 120);
  EXPECT_EQ(live().keyboardEvents, counted.keyboardEvents);

  // After a clock-out the next summary is taken as the server has it.
  attendance.set(AttendanceStatus::clockedOut);
  remote.summary = summaryOf(QStringLiteral("2026-03-02"), 610, 100, 10, 5);
  load();
  EXPECT_EQ(live().activeSeconds, 610);
  EXPECT_EQ(live().idleSeconds, 100);
  EXPECT_EQ(live().keyboardEvents, 10);
  EXPECT_FALSE(live().isShiftActive);
  // ... once: the one after that is merged again.
  remote.summary = summaryOf(QStringLiteral("2026-03-02"), 500, 90, 5, 5);
  load();
  EXPECT_EQ(live().activeSeconds, 610);
}

TEST_F(LiveCountersTest, ShiftRunningWithNothingCountedYetShowsZerosAsData) {
  remote.summary = summaryOf(QStringLiteral("2026-03-02"), 0, 0, 0, 0);
  load();
  build();
  EXPECT_FALSE(live().hasData());
  attendance.set(AttendanceStatus::working);
  EXPECT_TRUE(live().hasData());
  EXPECT_EQ(live().activeSeconds, 0);
}

class LiveCountersAtMidnightTest : public LiveCountersTest {
 protected:
  LiveCountersAtMidnightTest() : LiveCountersTest(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 40))) {}
};

TEST_F(LiveCountersAtMidnightTest, TheCountersDropToZeroAtLocalMidnightAndKeepTheShift) {
  load();
  build();
  clockIn();
  rig.run(seconds(10), [this] { rig.desktop.type(); });
  ASSERT_GT(live().activeSeconds, 600);
  rig.run(seconds(15), [this] { rig.desktop.type(); });
  EXPECT_TRUE(live().isShiftActive);
  // 23:59:40 + the first load and start (about 2 s) + 25 s
  EXPECT_LE(live().activeSeconds, 8) << "only the seconds after midnight";
  EXPECT_EQ(live().idleSeconds, 0);
  EXPECT_LE(live().keyboardEvents, 8);
  EXPECT_EQ(live().meetingSeconds, 0);

  // The service still answers with yesterday: today's summary is empty.
  load();
  ASSERT_TRUE(activity.state().summary.has_value());
  EXPECT_EQ(activity.state().summary->date.toStdString(), "2026-03-03") << rig.clock.now().toString().toStdString();
  EXPECT_EQ(activity.state().summary->activeSeconds, 0);
  EXPECT_LE(live().activeSeconds, 7);
}

TEST_F(LiveCountersTest, TheDashboardKeepsWhatItHasWhenALoadFailsAndShowsOnlyTodaysEvents) {
  const auto at = [](int h, int m) { return QDateTime(QDate(2026, 3, 2), QTime(h, m)); };
  remote.states = {
      {1, SessionEventType::sessionStarted, at(8, 0), std::nullopt, "", "session_started"},
      {2, SessionEventType::idleStarted, at(10, 0), std::nullopt, "", "idle_started"},
      {3, std::nullopt, std::nullopt, std::nullopt, "", "odd_state"},
      {4, SessionEventType::clockOut, QDateTime(QDate(2026, 3, 1), QTime(18, 0)), std::nullopt, "", "clock_out"},
      {5, SessionEventType::idleEnded, at(9, 0), std::nullopt, "", "idle_ended"},
  };
  load();
  std::vector<qint64> ids;
  for (const auto& e : activity.state().sessionStates) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<qint64>{3, 2, 5, 1})) << "today's only, later first, untimed by id";
  const DesktopActivitySummary held = *activity.state().summary;

  remote.failSummary = true;
  activity.add(ActivityLoadRequested{});
  EXPECT_EQ(activity.state().status, ActivityStatus::loading);
  rig.run(seconds(1));
  EXPECT_EQ(activity.state().status, ActivityStatus::failure);
  EXPECT_TRUE(activity.state().isConnectivityError);
  ASSERT_TRUE(activity.state().error.has_value());
  EXPECT_FALSE(activity.state().error->isEmpty());
  EXPECT_EQ(activity.state().summary, held);

  // Failing events alone never fail the load.
  remote.failSummary = false;
  remote.failStates = true;
  load();
  EXPECT_FALSE(activity.state().isConnectivityError);
  EXPECT_TRUE(activity.state().sessionStates.empty());
}

TEST_F(LiveCountersTest, TheTimelineLoadsOnceTodaysSlotsOnlyAndAFailureIsAnEmptyDay) {
  const auto slotAt = [](QDate day, int h) {
    TimelineSlot s;
    s.rangeStart = QDateTime(day, QTime(h, 0));
    s.rangeEnd = QDateTime(day, QTime(h, 15));
    s.hasData = true;
    return s;
  };
  remote.timeline = {slotAt(QDate(2026, 3, 1), 23), slotAt(QDate(2026, 3, 2), 9), TimelineSlot{}};
  activity.add(ActivityTimelineRequested{});
  activity.add(ActivityTimelineRequested{});
  EXPECT_EQ(activity.state().timelineStatus, ActivityStatus::loading);
  rig.run(seconds(1));
  EXPECT_EQ(activity.state().timelineStatus, ActivityStatus::loaded);
  EXPECT_EQ(activity.state().timeline.size(), 2u);

  // A load starts the timeline over; its failure leaves an empty, loaded one.
  load();
  EXPECT_EQ(activity.state().timelineStatus, ActivityStatus::initial);
  remote.failTimeline = true;
  activity.add(ActivityTimelineRequested{});
  rig.run(seconds(1));
  EXPECT_EQ(activity.state().timelineStatus, ActivityStatus::loaded);
  EXPECT_TRUE(activity.state().timeline.empty());
}

TEST_F(LiveCountersTest, SyncSendsTheQueueFirstAndResetKeepsOnlyTheInputCounts) {
  clockIn();
  rig.run(seconds(3), [this] { rig.desktop.input(2, 1); });
  activity.add(ActivitySyncRequested{});
  EXPECT_EQ(activity.state().status, ActivityStatus::initial) << "a sync does not pass through loading";
  rig.run(seconds(2));
  EXPECT_EQ(batchFlushes, 1);
  EXPECT_EQ(remote.summaryFetches, 1);
  EXPECT_EQ(activity.state().status, ActivityStatus::loaded);
  EXPECT_TRUE(activity.state().hasTrackingSession);
  EXPECT_TRUE(activity.state().isLiveTracking);
  EXPECT_GT(activity.state().localKeyboardEvents, 0);

  const ActivityState before = activity.state();
  activity.add(ActivityResetRequested{});
  EXPECT_FALSE(activity.state().summary.has_value());
  EXPECT_EQ(activity.state().status, ActivityStatus::initial);
  EXPECT_FALSE(activity.state().hasTrackingSession);
  EXPECT_EQ(activity.state().localKeyboardEvents, before.localKeyboardEvents);
  EXPECT_EQ(activity.state().localMouseEvents, before.localMouseEvents);
}

// The dashboard's loads on their way at sign-out (the screens reset) land
// afterwards: the signed-out user's summary, events and timeline are not
// shown again.
TEST_F(LiveCountersTest, LoadsOnTheirWayAtSignOutShowNothingAfterTheReset) {
  SessionStateEntity started;
  started.type = SessionEventType::sessionStarted;
  started.occurredAt = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
  remote.states = {started};
  TimelineSlot slot;
  slot.rangeStart = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
  slot.hasData = true;
  remote.timeline = {slot};
  activity.add(ActivityLoadRequested{});
  activity.add(ActivityTimelineRequested{});
  rig.clock.advance(milliseconds(100));
  ASSERT_EQ(activity.state().status, ActivityStatus::loading);
  activity.add(ActivityResetRequested{});
  rig.run(seconds(2));
  EXPECT_EQ(activity.state().status, ActivityStatus::initial);
  EXPECT_FALSE(activity.state().summary.has_value());
  EXPECT_TRUE(activity.state().sessionStates.empty());
  EXPECT_EQ(activity.state().timelineStatus, ActivityStatus::initial);
  EXPECT_TRUE(activity.state().timeline.empty());
}

}  // namespace
}  // namespace corvantix
