// The attendance state machine: its readings of the service's answers with a
// scripted service, and the whole chain — state machine, tracking bridge,
// clock-in guard, the real engine over SQLite and the real clients — against
// the stand-in service.
#include "presentation/blocs/attendance_bloc.h"
#include "core/errors/exceptions.h"
#include "core/network/qt_http_client.h"
#include "core/startup/quit_sequence.h"
#include "data/datasources/local/activity_batch_dao.h"
#include "data/datasources/local/task_dao.h"
#include "data/datasources/remote/desktop_tracking_api_client.h"
#include "data/models/attendance_home_json.h"
#include "data/repositories/attendance_repository_impl.h"
#include "data/repositories/task_repository_impl.h"
#include "domain/services/activity_batch_upload_service_impl.h"
#include "fixed_location.h"
#include "in_memory_credential_store.h"
#include "in_memory_preferences_store.h"
#include "standin_sign_in.h"
#include "task_runner.h"
#include "tracking_rig.h"

#include <QDeadlineTimer>

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using nlohmann::ordered_json;
using std::chrono::seconds;
using testing::runToCompletion;

class ScriptedAttendance final : public AttendanceRepository {
 public:
  struct ClockOut {
    std::optional<double> active, idle;
    std::optional<QString> reason;
  };
  QCoro::Task<AttendanceHomeModel> getHome() override {
    ++homeLoads;
    co_return attendanceHomeFrom(home, QDate::currentDate());
  }
  QCoro::Task<std::optional<qint64>> clockIn(bool confirm, bool, std::optional<qint64>,
                                             std::optional<qint64>) override {
    clockIns.push_back(confirm);
    if (refuseClockIn && !confirm) throw AttendanceApiException(QStringLiteral("Not qualified"), 403);
    co_return 41;
  }
  QCoro::Task<bool> clockOut(std::optional<double> active, std::optional<QString>, std::optional<double> idle, bool,
                             std::optional<QString> reason) override {
    clockOuts.push_back({active, idle, reason});
    co_return !reason && reasonRequired;
  }
  QCoro::Task<bool> takeBreak(bool) override { co_return true; }
  QCoro::Task<std::vector<SelectBoxItemModel>> getSites() override { co_return {}; }
  QCoro::Task<std::vector<SelectBoxItemModel>> getProfessions(qint64) override { co_return {}; }

  ordered_json home = {{"user", {{"name", "Dana Demo"}, {"is_location_required", false}}},
                       {"attendance", {{"status", 0}}}};
  int homeLoads = 0;
  bool reasonRequired = false;
  bool refuseClockIn = false;
  std::vector<bool> clockIns;
  std::vector<ClockOut> clockOuts;
};

class ScriptedActivity final : public RemoteActivityRepository {
 public:
  QCoro::Task<AppUsagePage> fetchApps(int, int, AppsFilter) override { co_return {}; }
  QCoro::Task<std::vector<TimelineSlot>> fetchTimeline() override { co_return {}; }
  QCoro::Task<DesktopActivitySummary> fetchActivity() override {
    if (fail) throw SocketException(QStringLiteral("unreachable"));
    co_return summary;
  }
  QCoro::Task<std::vector<SessionStateEntity>> fetchSessionStates() override { co_return {}; }
  DesktopActivitySummary summary;
  bool fail = false;
};

class CountingScreenshotUploads final : public ScreenshotUploadService {
 public:
  QCoro::Task<> flush() override {
    ++flushes;
    co_return;
  }
  QCoro::Task<> uploadCaptured(ScreenshotEntity) override { co_return; }
  int flushes = 0;
};

// The pieces every test wires around the real engine.
struct AttendanceRig {
  explicit AttendanceRig(AttendanceRepository& attendance, RemoteActivityRepository& activity)
      : guard(attendance, [this]() -> TrackingOrchestrator& { return engine.orchestrator; }),
        bridge(engine.orchestrator, tasks, sessionStore, engine.timer),
        bloc(AttendanceBlocDependencies{*storage, activity, attendance, screenshotUploads, guard, bridge,
                                        engine.orchestrator, engine.screenshots, sessionStore, engine.clock,
                                        engine.clock}) {
    engine.await(engine.orchestrator.initialize());
    engine.guard.delegate = &guard;
  }
  std::vector<TaskEntity> taskList() { return runToCompletion(tasks.getTasks()); }

  testing::TrackingRig engine;
  testing::InMemoryPreferencesStore preferences;
  std::shared_ptr<AttendanceAuthStorage> storage =
      runToCompletion(AttendanceAuthStorage::create(preferences, std::make_shared<testing::InMemoryCredentialStore>()));
  TaskDao taskDao{*engine.db.manager};
  TaskRepositoryImpl tasks{taskDao, defaultUuidGenerator(), engine.clock};
  DesktopTrackingSessionStore sessionStore{preferences};
  CountingScreenshotUploads screenshotUploads;
  AttendanceClockInGuardImpl guard;
  AttendanceTrackingBridge bridge;
  AttendanceBloc bloc;
};

class AttendanceReadingsTest : public ::testing::Test {
 protected:
  void start(ordered_json attendance) {
    service.home["attendance"] = std::move(attendance);
    rig.bloc.add(AttendanceStarted{});
  }
  const AttendanceState& state() const { return rig.bloc.state(); }

  ScriptedAttendance service;
  ScriptedActivity activity;
  AttendanceRig rig{service, activity};
};

TEST_F(AttendanceReadingsTest, WorkedMinutesShowAsTimeAndCountUp) {
  start({{"status", 1}, {"worked_minutes", 90.5}, {"current_time", "10:00:00"}});
  EXPECT_EQ(state().workTime, seconds(5430));  // 1:30:30
  rig.engine.clock.advance(seconds(1));
  EXPECT_EQ(state().workTime, seconds(5431));
  rig.engine.clock.advance(seconds(2));
  EXPECT_EQ(state().workTime, seconds(5433));
  // Working: the bridge started tracking and screenshot capture is kept scheduled.
  ASSERT_TRUE(rig.engine.orchestrator.currentSession().has_value());
  EXPECT_TRUE(rig.sessionStore.isWorking());
  EXPECT_GE(std::count(rig.engine.screenshots.calls.begin(), rig.engine.screenshots.calls.end(), "ensure"), 3);
  EXPECT_EQ(rig.screenshotUploads.flushes, 1);
}

TEST_F(AttendanceReadingsTest, ALiveBreakCountsUpOnTopOfTheEarlierBreaks) {
  start({{"status", 3}, {"break_in", "10:00"}, {"current_time", "10:25"}, {"break_minutes", 40}});
  EXPECT_EQ(state().breakTime, seconds(25 * 60));
  EXPECT_EQ(state().totalBreakTime, seconds(15 * 60));
  EXPECT_EQ(state().displayBreakTime(), seconds(40 * 60));
  rig.engine.clock.advance(seconds(1));
  EXPECT_EQ(state().breakTime, seconds(25 * 60 + 1));
  EXPECT_EQ(state().displayBreakTime(), seconds(40 * 60 + 1));
}

TEST_F(AttendanceReadingsTest, AClockedOutDayStopsBothCounters) {
  start({{"status", 2}, {"worked_minutes", 480}, {"break_minutes", 30}});
  rig.engine.clock.advance(seconds(5));
  EXPECT_EQ(state().workTime, seconds(480 * 60));
  EXPECT_EQ(state().displayBreakTime(), seconds(30 * 60));
  EXPECT_FALSE(rig.engine.orchestrator.currentSession().has_value());
}

TEST_F(AttendanceReadingsTest, ClockOutWithoutTrackedSecondsSendsTheServersFiguresOrNone) {
  start({{"status", 1}, {"worked_minutes", 10}});
  activity.summary.activeSeconds = 3600;
  activity.summary.idleSeconds = 120;
  rig.bloc.add(AttendanceClockOutConfirmed{});
  activity.fail = true;
  rig.bloc.add(AttendanceClockOutConfirmed{});
  ASSERT_EQ(service.clockOuts.size(), 2u);
  EXPECT_EQ(service.clockOuts[0].active, 3600.0);
  EXPECT_EQ(service.clockOuts[0].idle, 120.0);
  EXPECT_FALSE(service.clockOuts[1].active.has_value());
  EXPECT_FALSE(service.clockOuts[1].idle.has_value());
  // One after each load that finds the user working, one before each clock-out.
  EXPECT_EQ(rig.screenshotUploads.flushes, 1 + 2 * 2);
}

TEST_F(AttendanceReadingsTest, AReasonIsAskedForThenSent) {
  start({{"status", 1}});
  service.reasonRequired = true;
  const int loads = service.homeLoads;
  rig.bloc.add(AttendanceClockOutDialogRequested{});
  EXPECT_EQ(state().dialog, AttendanceDialogType::clockOutConfirm);
  rig.bloc.add(AttendanceClockOutConfirmed{});
  EXPECT_EQ(state().dialog, AttendanceDialogType::clockOutReason);
  EXPECT_FALSE(state().isClockOutLoading);
  EXPECT_EQ(service.homeLoads, loads) << "no reload while the reason is missing";
  rig.bloc.add(AttendanceClockOutConfirmed{clockOutReasonText(ClockOutReasonType::workingOverTime), std::nullopt});
  ASSERT_EQ(service.clockOuts.size(), 2u);
  EXPECT_EQ(service.clockOuts[1].reason, "Working overtime");
  EXPECT_EQ(service.homeLoads, loads + 1);
}

TEST_F(AttendanceReadingsTest, AJobRefusalAsksToConfirmAndProceedingConfirms) {
  start({{"status", 0}});
  service.refuseClockIn = true;
  rig.bloc.add(AttendanceClockInRequested{false, true});
  EXPECT_EQ(state().dialog, AttendanceDialogType::jobNotQualified);
  EXPECT_TRUE(state().pendingJobConfirmUnscheduled);
  EXPECT_FALSE(state().isStartUnscheduledShiftLoading);
  EXPECT_FALSE(state().errorMessage.has_value());
  rig.bloc.add(AttendanceJobConfirmProceed{true});
  EXPECT_EQ(service.clockIns, (std::vector<bool>{false, true}));
  EXPECT_EQ(state().dialog, AttendanceDialogType::none);
}

TEST_F(AttendanceReadingsTest, AnObservedStatusReloadsOnlyWhenItDiffers) {
  start({{"status", 0}});
  const int loads = service.homeLoads;
  rig.bloc.add(AttendanceServerStatusObserved{AttendanceStatus::idle});
  EXPECT_EQ(service.homeLoads, loads);
  rig.bloc.add(AttendanceServerStatusObserved{AttendanceStatus::inBreak});
  EXPECT_EQ(service.homeLoads, loads + 1);
  rig.bloc.add(AttendanceServerStatusObserved{std::nullopt});
  EXPECT_EQ(service.homeLoads, loads + 2);
}

// Between the start of a sign-out and the next sign-in, nothing the
// attendance day asks for goes out or lands: a reconnect's refresh during the
// sign-out's clean-up starts no tracking. The next sign-in loads again.
TEST_F(AttendanceReadingsTest, NothingIsLoadedBetweenASignOutAndTheNextSignIn) {
  start({{"status", 1}, {"worked_minutes", 10}});
  rig.engine.await(rig.engine.orchestrator.stopSession());
  const int loads = service.homeLoads;
  rig.storage->endSignIn();
  rig.bloc.add(AttendanceRefreshRequested{});
  rig.bloc.add(AttendanceServerStatusObserved{AttendanceStatus::idle});
  EXPECT_EQ(service.homeLoads, loads) << "asked the service during the sign-out";
  EXPECT_FALSE(rig.engine.orchestrator.currentSession().has_value());
  rig.bloc.add(AttendanceReset{});

  rig.storage->beginSignIn();
  rig.bloc.add(AttendanceStarted{});
  EXPECT_EQ(service.homeLoads, loads + 1);
  EXPECT_TRUE(rig.engine.orchestrator.currentSession().has_value()) << "the next sign-in tracks again";
}

class BridgeTest : public ::testing::Test {
 protected:
  // The bridge alone: batch reports are not checked against a service here.
  BridgeTest() { rig.engine.guard.delegate = nullptr; }
  void sync(std::optional<AttendanceStatus> status) { rig.engine.await(rig.bridge.sync(status)); }
  const std::optional<TrackingSession>& session() const { return rig.engine.orchestrator.currentSession(); }
  QStringList events() const {
    QStringList out;
    for (const auto& row : rig.engine.rows("SELECT event_type FROM session_events ORDER BY recorded_at, rowid")) {
      out << row.first().toString();
    }
    return out;
  }

  ScriptedAttendance service;
  ScriptedActivity activity;
  AttendanceRig rig{service, activity};
};

TEST_F(BridgeTest, WorkingStartsOnTheTaskWorkAndResumesABreak) {
  sync(AttendanceStatus::working);
  ASSERT_TRUE(session().has_value());
  const auto tasks = rig.taskList();
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].title, "Work");
  EXPECT_EQ(session()->taskId, tasks[0].id);
  const QString timeLog = session()->timeLogId;
  sync(AttendanceStatus::working);
  EXPECT_EQ(session()->timeLogId, timeLog) << "a running session is left alone";

  sync(AttendanceStatus::inBreak);
  EXPECT_EQ(session()->status, SessionStatus::paused);
  EXPECT_FALSE(rig.sessionStore.isWorking());
  sync(AttendanceStatus::working);
  EXPECT_EQ(session()->status, SessionStatus::running);
  EXPECT_EQ(rig.taskList().size(), 1u) << "the task Work is reused";
  EXPECT_TRUE(events().contains("breakResumed"));
}

TEST_F(BridgeTest, TheTaskOnceChosenStaysTheTaskAcrossShiftsEvenWhenRenamed) {
  sync(AttendanceStatus::working);
  const QString taskId = session()->taskId;
  rig.engine.rows(QStringLiteral("UPDATE tasks SET title = 'Client work'"));
  for (int shift = 0; shift < 3; ++shift) {
    sync(AttendanceStatus::clockedOut);
    sync(AttendanceStatus::working);
    ASSERT_TRUE(session().has_value());
    EXPECT_EQ(session()->taskId.toStdString(), taskId.toStdString()) << "shift " << shift;
  }
  EXPECT_EQ(rig.taskList().size(), 1u) << "no second task \"Work\"";
}

TEST_F(BridgeTest, ABreakDuringAnIdlePauseOnlyClearsTheWorkingFlag) {
  sync(AttendanceStatus::working);
  rig.engine.await(rig.engine.orchestrator.pauseForIdle());
  sync(AttendanceStatus::inBreak);
  EXPECT_EQ(session()->status, SessionStatus::paused);
  EXPECT_EQ(rig.engine.orchestrator.pauseReason(), PauseReason::idle);
  EXPECT_FALSE(rig.sessionStore.isWorking());
}

TEST_F(BridgeTest, StopsTellAClockOutFromAnyOtherEnd) {
  struct Case {
    std::optional<AttendanceStatus> status;
    const char* event;
  };
  for (const Case& c : {Case{AttendanceStatus::clockedOut, "clockOut"}, Case{AttendanceStatus::idle, "sessionStopped"},
                        Case{std::nullopt, "sessionStopped"}}) {
    sync(AttendanceStatus::working);
    rig.sessionStore.updateTimeTrackingId(7);
    sync(c.status);
    EXPECT_FALSE(session().has_value());
    EXPECT_EQ(events().last(), c.event);
    EXPECT_FALSE(rig.sessionStore.timeTrackingId().has_value());
    EXPECT_FALSE(rig.sessionStore.isWorking());
  }
}

// ---- the whole chain against the stand-in ----

class AttendanceFlowTest : public ::testing::Test {
 protected:
  AttendanceFlowTest() {
    testing::signInToStandin(standin, *rig.storage);
    rig.engine.uploads.delegate = &queue;
  }
  const AttendanceState& state() const { return rig.bloc.state(); }
  // Lets network answers arrive; virtual time stands still meanwhile.
  void waitFor(const std::function<bool()>& done, const char* what) {
    ASSERT_TRUE(testing::pumpUntil(done, 10000)) << what;
  }
  void clockIn() {
    rig.bloc.add(AttendanceStarted{});
    waitFor([this] { return state().model && !state().isLoading; }, "the first load");
    rig.bloc.add(AttendanceClockInRequested{});
    waitFor([this] { return state().status() == AttendanceStatus::working && session(); }, "tracking after clock-in");
  }
  const std::optional<TrackingSession>& session() const { return rig.engine.orchestrator.currentSession(); }
  std::size_t queued() { return runToCompletion(batchDao.getAll()).size(); }
  // Quits as the program does, on real time; true when the process exited.
  bool quit() {
    QtScheduler scheduler;
    bool exited = false;
    QuitActions actions;
    actions.sendFinalBatch = [this] { return sendFinalActivityBatch(rig.engine.orchestrator, queue); };
    actions.exitProcess = [&exited] { exited = true; };
    runToCompletion(runQuitSequence(scheduler, actions), 10000);
    return exited;
  }
  QStringList statesSent() const {
    QStringList out;
    for (const auto& batch : rig.engine.uploads.sent) {
      for (const auto& change : batch.sessionStates) out << change.state;
    }
    return out;
  }

  testing::StandinProcess standin;
  testing::FixedLocation location;
  ScriptedActivity unusedActivity;
  AttendanceRig rig{attendance, unusedActivity};
  AttendanceApiClient api{*rig.storage, location, std::make_unique<QtHttpClient>(),
                          [] { return QDate::currentDate(); }};
  AttendanceRepositoryImpl attendance{api};
  DesktopTrackingApiClient tracking{*rig.storage, std::make_unique<QtHttpClient>()};
  ActivityBatchDao batchDao{*rig.engine.db.manager};
  ActivityBatchUploadServiceImpl queue{tracking, batchDao, [this] { return rig.storage->isConfigured(); },
                                       rig.engine.clock, defaultUuidGenerator()};
};

TEST_F(AttendanceFlowTest, ClockInTracksWorkABreakPausesAndClockOutStops) {
  clockIn();
  const auto tasks = rig.taskList();
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].title, "Work");
  EXPECT_EQ(session()->taskId, tasks[0].id);
  EXPECT_EQ(session()->status, SessionStatus::running);
  EXPECT_TRUE(rig.sessionStore.isWorking());
  EXPECT_TRUE(rig.sessionStore.timeTrackingId().has_value());

  rig.engine.run(seconds(20), [this] { rig.engine.desktop.type(); });
  rig.bloc.add(AttendanceBreakRequested{});
  waitFor([this] { return state().status() == AttendanceStatus::inBreak; }, "the break");
  waitFor([this] { return statesSent().contains("break_started"); }, "the batch closing the work before the break");
  ASSERT_TRUE(session().has_value());
  EXPECT_EQ(session()->status, SessionStatus::paused);
  EXPECT_FALSE(rig.sessionStore.isWorking());

  rig.bloc.add(AttendanceBreakRequested{});
  waitFor([this] { return state().status() == AttendanceStatus::working; }, "the end of the break");
  ASSERT_TRUE(session().has_value());
  EXPECT_EQ(session()->status, SessionStatus::running);
  EXPECT_EQ(session()->taskId, tasks[0].id);

  rig.engine.run(seconds(20), [this] { rig.engine.desktop.type(); });
  rig.bloc.add(AttendanceClockOutConfirmed{});
  waitFor([this] { return state().status() == AttendanceStatus::clockedOut && !session(); }, "the clock-out");
  waitFor([this] { return statesSent().contains("clock_out"); }, "the closing batch");
  EXPECT_FALSE(rig.sessionStore.timeTrackingId().has_value());
  EXPECT_EQ(queued(), 0u) << "every batch reached the service";
  qint64 tracked = 0;
  for (const auto& batch : rig.engine.uploads.sent) tracked += batch.trackedSeconds;
  EXPECT_GE(tracked, 40) << "the work before the break and before the clock-out was reported";
}

TEST_F(AttendanceFlowTest, AServiceThatSaysOnBreakWhenABatchIsDueStopsTrackingAndReloads) {
  clockIn();
  const std::size_t sent = rig.engine.uploads.sent.size();
  runToCompletion(api.takeBreak(false));  // elsewhere, e.g. on the phone
  runDetached(rig.engine.orchestrator.flushActivityBatch(), lcActivity(), "test");
  waitFor([this] { return !session() && state().status() == AttendanceStatus::inBreak; }, "the stop and the reload");
  EXPECT_EQ(rig.engine.uploads.sent.size(), sent) << "nothing is sent";
}

TEST_F(AttendanceFlowTest, AServiceThatSaysClockedOutWhenABatchIsDueEndsTheSessionAsAClockOutOnce) {
  clockIn();
  rig.engine.run(seconds(10), [this] { rig.engine.desktop.type(); });
  // Clocked out elsewhere; the next check before a batch hears it before the
  // attendance reload reaches the bridge.
  runToCompletion(api.clockOut(std::nullopt, std::nullopt, std::nullopt, false, std::nullopt));
  const std::size_t sent = rig.engine.uploads.sent.size();
  runDetached(rig.engine.orchestrator.flushActivityBatch(), lcActivity(), "test");
  waitFor([this] { return !session() && state().status() == AttendanceStatus::clockedOut; }, "the stop and the reload");
  waitFor([&] { return rig.engine.uploads.sent.size() > sent; }, "the closing batch");
  testing::pumpUntil([] { return false; }, 300);  // no second one follows
  EXPECT_EQ(statesSent().count("clock_out"), 1) << "the closing batch goes out once";
  qint64 tracked = 0;
  for (std::size_t i = sent; i < rig.engine.uploads.sent.size(); ++i)
    tracked += rig.engine.uploads.sent[i].trackedSeconds;
  EXPECT_GE(tracked, 10) << "the last stretch reached the server";
}

TEST_F(AttendanceFlowTest, QuittingDeliversTheLastStretchOrKeepsItWithinTheLimit) {
  clockIn();
  rig.engine.run(seconds(12), [this] { rig.engine.desktop.type(); });
  EXPECT_TRUE(quit());
  ASSERT_EQ(rig.engine.uploads.kept.size(), 1u);
  EXPECT_GE(rig.engine.uploads.kept[0].trackedSeconds, 12);
  EXPECT_EQ(queued(), 0u) << "the stretch reached the service";

  // The service unreachable: the process still exits in time, the stretch kept.
  rig.engine.run(seconds(8), [this] { rig.engine.desktop.type(); });
  standin.stop();
  QElapsedTimer elapsed;
  elapsed.start();
  EXPECT_TRUE(quit());
  EXPECT_LT(elapsed.elapsed(), kFinalBatchLimit.count() + 500);
  EXPECT_EQ(queued(), 1u) << "sent at the next start";
}

// Quit while a batch is on its way to a slow service: the final batch covers
// only what comes after it, the one on its way is let arrive, and every
// second reaches the service once.
TEST_F(AttendanceFlowTest, QuittingWhileABatchIsOnItsWaySendsEachSecondOnce) {
  clockIn();
  rig.engine.run(seconds(12), [this] { rig.engine.desktop.type(); });
  standin.control({{"delay_ms", 1200}});
  const std::size_t before = rig.engine.uploads.sent.size();
  runDetached(rig.engine.orchestrator.flushActivityBatch(), lcActivity(), "test");
  waitFor([&] { return rig.engine.uploads.sent.size() > before; }, "the batch on its way");
  rig.engine.run(seconds(3), [this] { rig.engine.desktop.type(); });
  ASSERT_TRUE(quit());
  const ActivityBatchPayload& onItsWay = rig.engine.uploads.sent.back();
  ASSERT_EQ(rig.engine.uploads.kept.size(), 1u);
  const ActivityBatchPayload& final = rig.engine.uploads.kept[0];
  EXPECT_GE(final.intervalStart, onItsWay.intervalEnd) << "the final batch starts where the one on its way ended";
  EXPECT_LE(onItsWay.trackedSeconds + final.trackedSeconds, 15 + 1) << "no second counted twice";
  EXPECT_GE(final.trackedSeconds, 3);
  EXPECT_EQ(queued(), 0u) << "both reached the service within the quit's limit";
}

// A home load on its way when the user signs out lands after the sign-out:
// it fills no state, starts no tracking and no ticker.
TEST_F(AttendanceFlowTest, AHomeAnswerArrivingAfterSignOutStartsNothing) {
  runToCompletion(api.clockIn(false, false, std::nullopt, std::nullopt));  // working at the service
  standin.control({{"delay_ms", 600}});
  rig.bloc.add(AttendanceStarted{});
  ASSERT_TRUE(state().isLoading);
  // The sign-out, as the application makes it: the sign-in ends first, the
  // clean-up runs, then the screens reset.
  rig.storage->endSignIn();
  runToCompletion(rig.storage->clear());
  rig.bloc.add(AttendanceReset{});
  testing::pumpUntil([] { return false; }, 1500);  // the answer arrives meanwhile
  EXPECT_EQ(state(), AttendanceState{});
  EXPECT_FALSE(session().has_value()) << "tracking started for a signed-out user";
  rig.engine.clock.advance(seconds(5));
  EXPECT_EQ(state(), AttendanceState{}) << "no ticker runs";
  EXPECT_EQ(std::count(rig.engine.screenshots.calls.begin(), rig.engine.screenshots.calls.end(), "ensure"), 0);
}

TEST_F(AttendanceFlowTest, OfflineTheGuardLetsTrackingGoOnAndBatchesQueue) {
  clockIn();
  rig.engine.run(seconds(10), [this] { rig.engine.desktop.type(); });
  standin.stop();
  const std::size_t sent = rig.engine.uploads.sent.size();
  runDetached(rig.engine.orchestrator.flushActivityBatch(), lcActivity(), "test");
  waitFor([&] { return rig.engine.uploads.sent.size() > sent && queued() == 1; }, "the queued batch");
  ASSERT_TRUE(session().has_value());
  EXPECT_EQ(session()->status, SessionStatus::running);
}

TEST_F(AttendanceFlowTest, AnUnscheduledShiftChoosesSiteAndProfession) {
  rig.bloc.add(AttendanceStarted{});
  waitFor([this] { return state().model && !state().isLoading; }, "the first load");
  rig.bloc.add(AttendanceUnscheduledShiftRequested{});
  waitFor([this] { return state().dialog == AttendanceDialogType::selectSite; }, "the sites");
  ASSERT_EQ(state().sites.size(), 2u);
  rig.bloc.add(AttendanceSiteSelected{*state().sites[0].id});
  waitFor([this] { return state().dialog == AttendanceDialogType::selectProfession; }, "the professions");
  rig.bloc.add(AttendanceProfessionSelected{*state().professions[0].id});
  waitFor([this] { return state().status() == AttendanceStatus::working && session(); }, "the unscheduled shift");
  EXPECT_FALSE(state().isStartUnscheduledShiftLoading);
}

TEST_F(AttendanceFlowTest, LocationRequiredWithoutCoordinatesIsRefusedBeforeAnyRequest) {
  standin.control({{"location_required", true}});
  rig.bloc.add(AttendanceStarted{});
  waitFor([this] { return state().model && !state().isLoading; }, "the first load");
  rig.bloc.add(AttendanceClockInRequested{});
  waitFor([this] { return state().errorMessage.has_value(); }, "the refusal");
  EXPECT_EQ(*state().errorMessage,
            "Location is required for this action. Please allow location access and enable location services, then "
            "try again.");
  EXPECT_FALSE(state().isConnectivityError);
  EXPECT_FALSE(state().isClockInLoading);
  EXPECT_FALSE(standin.log().contains("attendance/clock-in"));
}

}  // namespace
}  // namespace corvantix
