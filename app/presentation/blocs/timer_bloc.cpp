#include "presentation/blocs/timer_bloc.h"

#include "core/async/run_detached.h"
#include "core/idle/idle_prompt_config.h"
#include "core/logging/log.h"
#include "domain/services/task_timer_engine.h"
#include "domain/services/timeline_sync_engine.h"
#include "domain/services/tracking_orchestrator.h"

#include <algorithm>

namespace corvantix {
namespace {

using Seconds = std::chrono::seconds;

bool promptOpen(const TimerState& s) { return s.showIdleDialog; }
bool idleAway(const TimerState& s) { return s.isIdleAway; }

}  // namespace

QString chronometerText(Seconds elapsed) {
  const qint64 total = std::max<qint64>(0, elapsed.count());
  return QStringLiteral("%1:%2:%3")
      .arg(total / 3600, 2, 10, QLatin1Char('0'))
      .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(total % 60, 2, 10, QLatin1Char('0'));
}

void TimerState::setStatus(TimerStatus next) {
  status = next;
  switch (next) {
    case TimerStatus::running:
      displayStatus = SessionDisplayStatus::working;
      break;
    case TimerStatus::paused:
      displayStatus = SessionDisplayStatus::idle;
      break;
    case TimerStatus::approachingIdle:
      displayStatus = SessionDisplayStatus::approachingIdle;
      break;
    case TimerStatus::initial:
    case TimerStatus::stopped:
      displayStatus = SessionDisplayStatus::notTracking;
      break;
  }
}

const TaskEntity* TimerState::selectedTask() const {
  if (!selectedTaskId) return nullptr;
  const auto it =
      std::find_if(tasks.begin(), tasks.end(), [&](const TaskEntity& t) { return t.id == *selectedTaskId; });
  return it != tasks.end() ? &*it : nullptr;
}

bool TimerState::canToggle() const {
  return selectedTaskId &&
         (!session || session->status == SessionStatus::running || session->status == SessionStatus::paused);
}

TimerBloc::TimerBloc(TimerBlocDependencies deps, QObject* parent)
    : Bloc<TimerState>(TimerState{}, parent), deps_(std::move(deps)) {
  on<TimerTasksLoadRequested>([this](TimerTasksLoadRequested) { return loadTasks(); });
  on<TimerToggleRequested>([this](TimerToggleRequested) { return toggleSession(); });
  on<TimerTick>([this](TimerTick) { return onTick(); }, EventMode::Sequential);
  on<TimerSessionUpdated>([this](TimerSessionUpdated) {
    sessionUpdated();
    return completedTask();
  });
  on<UserWentIdle>([this](UserWentIdle) {
    userWentIdle();
    return completedTask();
  });
  on<IdlePromptYesWorking>([this](IdlePromptYesWorking) { return answerWorkingNow(); }, EventMode::Sequential);
  on<IdlePromptNoAway>([this](IdlePromptNoAway) { return answerAwayNow(IdleAnswer::away); });
  on<IdlePromptExpired>([this](IdlePromptExpired) { return answerAwayNow(IdleAnswer::expired); });

  subscriptions_ = {
      connect(&deps_.orchestrator, &TrackingOrchestrator::idleThresholdReached, this, [this] { add(UserWentIdle{}); }),
      connect(&deps_.orchestrator, &TrackingOrchestrator::sessionChanged, this, [this] { add(TimerSessionUpdated{}); }),
      connect(&deps_.timer, &TaskTimerEngine::snapshotPublished, this, [this] { add(TimerTick{}); }),
      connect(&deps_.timeline, &TimelineSyncEngine::minuteCommitted, this,
              [this](const TimelineMinuteEntity& minute) { lastCommittedPercent_ = minute.productivityPercentage; }),
  };
  ticker_ = deps_.scheduler.periodic(Seconds(1), [this] { add(TimerTick{}); });
  add(TimerTasksLoadRequested{});
}

TimerBloc::~TimerBloc() {
  *alive_ = false;
  TimerBloc::close();
}

void TimerBloc::close() {
  ticker_.reset();
  for (const auto& subscription : subscriptions_) disconnect(subscription);
  subscriptions_.clear();
  Bloc<TimerState>::close();
}

void TimerBloc::emitEnriched(TimerState next) {
  next.chronometerText = chronometerText(next.taskElapsed);
  const TaskEntity* task = next.selectedTask();
  next.taskTitleText = task ? task->title : QStringLiteral("No task selected");
  emitState(std::move(next));
}

void TimerBloc::update(const std::function<void(TimerState&)>& change) {
  TimerState next = state();
  change(next);
  emitEnriched(std::move(next));
}

void TimerBloc::readTotals(TimerState& s) const {
  s.taskElapsed = Seconds(deps_.timer.taskElapsedSeconds());
  s.todayTotal = Seconds(deps_.timer.todayTotalSeconds());
}

void TimerBloc::readTotalsAndIdle(TimerState& s) const {
  readTotals(s);
  s.idleTime = std::chrono::duration_cast<Seconds>(deps_.orchestrator.idleElapsed());
}

std::optional<double> TimerBloc::productivityPercent() const {
  if (lastCommittedPercent_) return static_cast<double>(*lastCommittedPercent_);
  if (deps_.timeline.currentMinuteProcessedSeconds() >= 1) return deps_.timeline.currentMinuteLivePercent();
  return std::nullopt;
}

QCoro::Task<> TimerBloc::loadTasks() {
  TimerState loading = state();
  loading.isLoadingTasks = true;
  emitState(std::move(loading));
  try {
    std::vector<TaskEntity> tasks = co_await deps_.tasks.getTasks();
    std::erase_if(tasks, [](const TaskEntity& t) { return t.status == TaskStatus::completed; });
    update([&](TimerState& s) {
      if (!s.selectedTaskId) s.selectedTaskId = tasks.empty() ? std::nullopt : std::optional(tasks.front().id);
      s.tasks = std::move(tasks);
      s.isLoadingTasks = false;
    });
  } catch (const std::exception& e) {
    qCWarning(lcTracking) << "task load failed:" << e.what();
    TimerState failed = state();
    failed.isLoadingTasks = false;
    emitState(std::move(failed));
  }
}

QCoro::Task<> TimerBloc::toggleSession() {
  const TimerState current = state();
  if (!current.selectedTaskId) co_return;
  TrackingOrchestrator& orchestrator = deps_.orchestrator;
  const std::optional<TrackingSession> session = orchestrator.currentSession();
  if (!session) {
    lastCommittedPercent_.reset();
    co_await orchestrator.startSession(*current.selectedTaskId);
    update([&](TimerState& s) {
      s.setStatus(TimerStatus::running);
      s.session = orchestrator.currentSession();
      readTotals(s);
      s.showIdleDialog = false;
      s.lastMinuteProductivityPercent.reset();
    });
  } else if (session->status == SessionStatus::running) {
    co_await orchestrator.pauseSession();
    update([&](TimerState& s) {
      s.setStatus(TimerStatus::paused);
      s.session = orchestrator.currentSession();
      readTotals(s);
    });
  } else if (session->status == SessionStatus::paused && !current.showIdleDialog && !current.isIdleAway) {
    co_await orchestrator.resumeSession();
    update([&](TimerState& s) {
      s.setStatus(TimerStatus::running);
      s.session = orchestrator.currentSession();
      readTotals(s);
    });
  }
}

void TimerBloc::sessionUpdated() {
  const std::optional<TrackingSession>& session = deps_.orchestrator.currentSession();
  update([&](TimerState& s) {
    const bool paused = session && session->status == SessionStatus::paused;
    s.setStatus(!session ? TimerStatus::stopped : paused ? TimerStatus::paused : TimerStatus::running);
    if (session) s.selectedTaskId = session->taskId;
    readTotalsAndIdle(s);
    s.session = session;
    if (!session) s.showIdleDialog = s.isIdleAway = s.showIdleAwayDialog = false;
  });
}

QCoro::Task<> TimerBloc::onTick() {
  const std::optional<double> percent = productivityPercent();
  const QDateTime now = deps_.clock.now();
  TrackingOrchestrator& orchestrator = deps_.orchestrator;
  const auto common = [&](TimerState& s) {
    readTotalsAndIdle(s);
    s.session = orchestrator.currentSession();
    s.lastMinuteProductivityPercent = percent;
  };
  if (state().showIdleDialog) {
    runDetached(resumeCheck(&promptOpen), lcTracking(), QStringLiteral("idle resume check"));
    if (!promptOpenedAt_) promptOpenedAt_ = now;
    const int total = IdlePromptConfig::promptCountdownSeconds();
    const int remaining = static_cast<int>(std::clamp<qint64>(total - promptOpenedAt_->secsTo(now), 0, total));
    update([&](TimerState& s) {
      s.idlePromptSecondsRemaining = remaining;
      common(s);
    });
    if (remaining < 1 && !expiryAdded_) {
      expiryAdded_ = true;
      add(IdlePromptExpired{});
    }
    co_return;
  }
  if (state().isIdleAway) {
    runDetached(resumeCheck(&idleAway), lcTracking(), QStringLiteral("idle resume check"));
    if (!awayStartedAt_) awayStartedAt_ = now;
    const int away = static_cast<int>(std::max<qint64>(0, awayStartedAt_->secsTo(now)));
    update([&](TimerState& s) {
      s.setStatus(TimerStatus::paused);
      s.idleAwaySeconds = away;
      common(s);
    });
    co_return;
  }
  const std::optional<TrackingSession> session = orchestrator.currentSession();
  if (!session) {
    update([&](TimerState& s) {
      readTotals(s);
      s.systemIdleTime = Seconds(0);
    });
    co_return;
  }
  // Unknown idle time shows as none: the idle prompt never comes then.
  const std::optional<std::chrono::milliseconds> idle = co_await orchestrator.getSystemIdleDuration();
  const Seconds systemIdle = std::chrono::duration_cast<Seconds>(idle.value_or(std::chrono::milliseconds(0)));
  if (session->status == SessionStatus::paused) {
    update([&](TimerState& s) {
      s.setStatus(TimerStatus::paused);
      s.systemIdleTime = systemIdle;
      common(s);
    });
    co_return;
  }
  co_await orchestrator.logApproachingIdleIfNeeded();
  const bool approaching = co_await orchestrator.isApproachingIdle();
  update([&](TimerState& s) {
    s.setStatus(approaching ? TimerStatus::approachingIdle : TimerStatus::running);
    s.systemIdleTime = systemIdle;
    common(s);
  });
}

QCoro::Task<> TimerBloc::resumeCheck(bool (*condition)(const TimerState&)) {
  // One at a time; a request while one runs is dropped.
  if (resumeCheckRunning_) co_return;
  resumeCheckRunning_ = true;
  const std::shared_ptr<bool> alive = alive_;
  TrackingOrchestrator& orchestrator = deps_.orchestrator;
  bool resume = false;
  try {
    const InputEventCounts counts = co_await orchestrator.getInputEventCounts();
    if (!*alive) co_return;
    bool input = false;
    if (!promptBaseline_) {
      promptBaseline_ = counts;
    } else {
      input = counts.keyboard > promptBaseline_->keyboard || counts.mouse > promptBaseline_->mouse;
    }
    resume = input;
    if (!input) {
      try {
        resume = co_await orchestrator.isInCall();
      } catch (const std::exception&) {
        resume = false;  // a failing in-call check is ignored
      }
      if (!*alive) co_return;
    }
  } catch (...) {
    if (*alive) resumeCheckRunning_ = false;
    throw;
  }
  resumeCheckRunning_ = false;
  if (resume && !isClosed() && condition(state())) add(IdlePromptYesWorking{});
}

void TimerBloc::userWentIdle() {
  const TimerState current = state();
  if (current.showIdleDialog || current.isIdleAway) return;
  const std::optional<AttendanceStatus> attendance = deps_.attendanceStatus();
  if (attendance && *attendance != AttendanceStatus::working) {
    deps_.orchestrator.resetIdlePromptLatch();
    return;
  }
  qCInfo(lcTracking) << "no input for the idle threshold: asking whether the user is still working";
  promptBaseline_.reset();
  promptOpenedAt_ = deps_.clock.now();
  expiryAdded_ = false;
  deps_.orchestrator.setActivityCountMode(ActivityCountMode::forceActive);
  update([&](TimerState& s) {
    s.setStatus(TimerStatus::paused);
    s.showIdleDialog = true;
    s.idlePromptSecondsRemaining = IdlePromptConfig::promptCountdownSeconds();
    s.session = deps_.orchestrator.currentSession();
    readTotalsAndIdle(s);
  });
}

QCoro::Task<> TimerBloc::answerWorkingNow() {
  const TimerState current = state();
  if (!current.showIdleDialog && !current.isIdleAway) co_return;
  qCInfo(lcTracking) << (current.isIdleAway ? "back from idle mode: working" : "idle prompt answered: working");
  promptBaseline_.reset();
  promptOpenedAt_.reset();
  awayStartedAt_.reset();
  TrackingOrchestrator& orchestrator = deps_.orchestrator;
  orchestrator.setActivityCountMode(ActivityCountMode::automatic);
  co_await orchestrator.recordIdleAnswer(current.isIdleAway ? IdleAnswer::back : IdleAnswer::working);
  if (deps_.attendanceStatus() == AttendanceStatus::working) {
    co_await orchestrator.resumeAfterIdle();
  } else {
    co_await orchestrator.confirmWorkingPreservingBuffer();
  }
  update([&](TimerState& s) {
    s.setStatus(TimerStatus::running);
    s.session = orchestrator.currentSession();
    s.showIdleDialog = s.isIdleAway = s.showIdleAwayDialog = false;
    s.idleAwaySeconds = 0;
    s.idlePromptSecondsRemaining = IdlePromptConfig::promptCountdownSeconds();
    readTotalsAndIdle(s);
  });
}

QCoro::Task<> TimerBloc::answerAwayNow(IdleAnswer answer) {
  // An answer and the expiry of the countdown can both arrive: the away
  // path runs once per prompt, or the buffer would be deducted twice.
  if (!state().showIdleDialog || awayRunning_) co_return;
  awayRunning_ = true;
  qCInfo(lcTracking) << "idle prompt answered or expired: away, idle mode";
  promptBaseline_.reset();
  awayStartedAt_ = deps_.clock.now();
  TrackingOrchestrator& orchestrator = deps_.orchestrator;
  orchestrator.setActivityCountMode(ActivityCountMode::forceIdle);
  const std::shared_ptr<bool> alive = alive_;
  try {
    co_await orchestrator.recordIdleAnswer(answer);
    co_await orchestrator.confirmWasAwayDeductBuffer();
  } catch (...) {
    if (*alive) awayRunning_ = false;
    throw;
  }
  if (!*alive) co_return;
  awayRunning_ = false;
  update([&](TimerState& s) {
    s.setStatus(TimerStatus::paused);
    s.session = orchestrator.currentSession();
    s.showIdleDialog = false;
    s.idlePromptSecondsRemaining = IdlePromptConfig::promptCountdownSeconds();
    readTotalsAndIdle(s);
    s.isIdleAway = true;
    s.showIdleAwayDialog = true;
    s.idleAwaySeconds = 0;
  });
  runDetached(orchestrator.flushActivityBatch(), lcActivity(), QStringLiteral("batch after idle"));
  if (deps_.reloadActivity) deps_.reloadActivity();
}

}  // namespace corvantix
