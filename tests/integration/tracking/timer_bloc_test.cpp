// The timer state machine over the real engine and a real SQLite file, in
// virtual time: the idle prompt with its countdown, the answers, idle-away
// and the automatic resume on input.
#include "presentation/blocs/timer_bloc.h"
#include "core/settings/testing_server_flag.h"
#include "data/datasources/local/task_dao.h"
#include "data/repositories/task_repository_impl.h"
#include "tracking_rig.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using std::chrono::seconds;

class TimerBlocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setTestingServerFlag(false);
    rig.desktop.setWindow(ForegroundWindowInfo{"code", "main.cpp", std::nullopt, std::nullopt});
    rig.await(rig.orchestrator.initialize());
    rig.await(tasks.createTask("Work"));
    bloc = std::make_unique<TimerBloc>(TimerBlocDependencies{rig.orchestrator, tasks, rig.timer, rig.timeline,
                                                             [this] { return attendance; },
                                                             [this] { ++activityReloads; }, rig.clock, rig.clock});
    QObject::connect(bloc.get(), &StateMachineBase::stateChanged, [this] { history.push_back(bloc->state()); });
    ASSERT_TRUE(bloc->state().selectedTaskId.has_value());
    rig.desktop.type();
    bloc->add(TimerToggleRequested{});
    ASSERT_EQ(bloc->state().status, TimerStatus::running);
  }
  void TearDown() override { setTestingServerFlag(false); }

  const TimerState& state() const { return bloc->state(); }
  QStringList events() const {
    QStringList out;
    for (const auto& row : rig.rows("SELECT event_type FROM session_events ORDER BY recorded_at, rowid")) {
      out << row.first().toString();
    }
    return out;
  }
  // The events written with a note, as "type:note".
  QStringList notes() const {
    QStringList out;
    for (const auto& row : rig.rows("SELECT event_type, note FROM session_events WHERE note IS NOT NULL "
                                    "ORDER BY recorded_at, rowid")) {
      out << row.value("event_type").toString() + ":" + row.value("note").toString();
    }
    return out;
  }
  // Runs until the idle prompt opens: `threshold` seconds without input.
  void goIdle(seconds threshold = seconds(300)) {
    rig.run(threshold);
    ASSERT_TRUE(state().showIdleDialog);
  }

  testing::TrackingRig rig;
  TaskDao taskDao{*rig.db.manager};
  TaskRepositoryImpl tasks{taskDao, defaultUuidGenerator(), rig.clock};
  std::optional<AttendanceStatus> attendance = AttendanceStatus::working;
  int activityReloads = 0;
  std::unique_ptr<TimerBloc> bloc;
  std::vector<TimerState> history;
};

TEST_F(TimerBlocTest, ApproachingIdleThenThePromptAndAKeyPressAnswersWorking) {
  rig.run(seconds(299));
  EXPECT_EQ(events().count("approachingIdle"), 1);
  EXPECT_EQ(state().status, TimerStatus::approachingIdle);
  EXPECT_EQ(state().displayStatus, SessionDisplayStatus::approachingIdle);
  EXPECT_FALSE(state().showIdleDialog);

  rig.run(seconds(1));
  ASSERT_TRUE(state().showIdleDialog);
  EXPECT_EQ(state().idlePromptSecondsRemaining, 60);
  EXPECT_EQ(state().status, TimerStatus::paused);
  EXPECT_EQ(rig.orchestrator.currentSession()->status, SessionStatus::paused);
  EXPECT_EQ(rig.orchestrator.activityCountMode(), ActivityCountMode::forceActive);
  EXPECT_EQ(events().count("approachingIdle"), 1);

  rig.run(seconds(10));
  EXPECT_EQ(state().idlePromptSecondsRemaining, 50);
  rig.run(seconds(2), [this] { rig.desktop.type(); });
  EXPECT_FALSE(state().showIdleDialog);
  EXPECT_FALSE(state().isIdleAway);
  EXPECT_EQ(state().status, TimerStatus::running);
  EXPECT_EQ(rig.orchestrator.currentSession()->status, SessionStatus::running);
  EXPECT_EQ(rig.orchestrator.activityCountMode(), ActivityCountMode::automatic);
  EXPECT_EQ(notes(), QStringList{"idlePromptAnswered:working"}) << "written down for the user's own record";
  EXPECT_EQ(events().mid(events().indexOf("idlePromptAnswered")), (QStringList{"idlePromptAnswered", "idleEnded"}));
}

TEST_F(TimerBlocTest, TheCountdownRunsDownAndExpiryAnswersAwayOnce) {
  goIdle();
  const std::size_t promptAt = history.size();
  const qint64 beforeAway = rig.orchestrator.todayTotal().count();
  const std::size_t batchesBefore = rig.uploads.sent.size();
  rig.run(seconds(61));

  std::vector<int> countdown{state().idlePromptSecondsRemaining};
  int awayTransitions = 0;
  for (std::size_t i = promptAt; i < history.size(); ++i) {
    if (history[i].showIdleDialog && (countdown.empty() || countdown.back() != history[i].idlePromptSecondsRemaining)) {
      countdown.push_back(history[i].idlePromptSecondsRemaining);
    }
    if (history[i].isIdleAway && !history[i - 1].isIdleAway) ++awayTransitions;
  }
  ASSERT_GE(countdown.size(), 60u);
  for (std::size_t i = 1; i < countdown.size(); ++i) EXPECT_EQ(countdown[i], countdown[i - 1] - 1);
  EXPECT_EQ(countdown.front(), 60);
  EXPECT_EQ(awayTransitions, 1);

  EXPECT_TRUE(state().isIdleAway);
  EXPECT_TRUE(state().showIdleAwayDialog);
  EXPECT_FALSE(state().showIdleDialog);
  EXPECT_EQ(rig.orchestrator.activityCountMode(), ActivityCountMode::forceIdle);
  EXPECT_EQ(rig.uploads.sent.size(), batchesBefore + 1) << "one batch reported for the away answer";
  EXPECT_EQ(activityReloads, 1);
  // The five idle minutes are taken off the worked time.
  EXPECT_EQ(rig.orchestrator.todayTotal().count(), beforeAway - 300);
  EXPECT_EQ(notes(), QStringList{"idlePromptAnswered:expired"});

  rig.run(seconds(20));
  EXPECT_GE(state().idleAwaySeconds, 19);

  // Input later resumes; without a working attendance status the buffer is
  // credited back.
  attendance.reset();
  rig.run(seconds(2), [this] { rig.desktop.type(); });
  EXPECT_FALSE(state().isIdleAway);
  EXPECT_FALSE(state().showIdleAwayDialog);
  EXPECT_EQ(state().status, TimerStatus::running);
  EXPECT_EQ(state().idleAwaySeconds, 0);
  // (plus the second or two that ran since the answer)
  EXPECT_GE(rig.orchestrator.todayTotal().count(), beforeAway);
  EXPECT_LE(rig.orchestrator.todayTotal().count(), beforeAway + 2);
  EXPECT_EQ(notes(), (QStringList{"idlePromptAnswered:expired", "idlePromptAnswered:back"}));
}

TEST_F(TimerBlocTest, UnderTheTestingServerThePromptComesAfter15SecondsWithA30SecondCountdown) {
  setTestingServerFlag(true);
  rig.run(seconds(14));
  EXPECT_FALSE(state().showIdleDialog);
  rig.run(seconds(1));
  ASSERT_TRUE(state().showIdleDialog);
  EXPECT_EQ(state().idlePromptSecondsRemaining, 30);
  for (const TimerState& s : history) EXPECT_NE(s.status, TimerStatus::approachingIdle);
  EXPECT_EQ(events().count("approachingIdle"), 0);
  rig.run(seconds(31));
  EXPECT_TRUE(state().isIdleAway);
}

TEST_F(TimerBlocTest, NoPromptWhileTheAttendanceSaysOnBreak) {
  attendance = AttendanceStatus::inBreak;
  rig.run(seconds(330));
  for (const TimerState& s : history) EXPECT_FALSE(s.showIdleDialog);
  EXPECT_FALSE(state().isIdleAway);
}

TEST_F(TimerBlocTest, ToggleIsRefusedWhileThePromptIsOpenAndStopsClearTheIdleFlags) {
  goIdle();
  bloc->add(TimerToggleRequested{});
  EXPECT_EQ(rig.orchestrator.currentSession()->status, SessionStatus::paused);
  EXPECT_TRUE(state().showIdleDialog);

  bloc->add(IdlePromptNoAway{});
  ASSERT_TRUE(state().showIdleAwayDialog);
  EXPECT_EQ(notes(), QStringList{"idlePromptAnswered:away"});
  // A clock-out meanwhile stops the session: the dialog has nothing to show.
  rig.await(rig.orchestrator.stopSession(true));
  EXPECT_FALSE(state().showIdleDialog);
  EXPECT_FALSE(state().isIdleAway);
  EXPECT_FALSE(state().showIdleAwayDialog);
  EXPECT_EQ(state().status, TimerStatus::stopped);
  EXPECT_EQ(state().displayStatus, SessionDisplayStatus::notTracking);
}

TEST(TimerStateTest, ChronometerAndToggleRules) {
  EXPECT_EQ(chronometerText(seconds(3725)), "01:02:05");
  EXPECT_EQ(chronometerText(seconds(100 * 3600)), "100:00:00");
  EXPECT_EQ(chronometerText(seconds(0)), "00:00:00");
  TimerState s;
  EXPECT_FALSE(s.canToggle()) << "no task selected";
  s.selectedTaskId = "t";
  EXPECT_TRUE(s.canToggle());
  s.session = TrackingSession{"log", "t", SessionStatus::paused, QDateTime(), std::nullopt};
  EXPECT_TRUE(s.canToggle());
  EXPECT_FALSE(s.isTracking());
}

}  // namespace
}  // namespace corvantix
