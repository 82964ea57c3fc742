#include "presentation/idle_prompt_view.h"

#include "core/async/run_detached.h"
#include "core/idle/idle_prompt_config.h"
#include "core/logging/log.h"
#include "core/util/one_shot_frame_gate.h"
#include "presentation/app_navigator.h"
#include "presentation/app_scope.h"
#include "presentation/blocs/app_window_cubit.h"
#include "presentation/blocs/attendance_bloc.h"
#include "presentation/blocs/auth_cubit.h"
#include "presentation/blocs/timer_bloc.h"

#include <QKeyEvent>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace corvantix {

QString activityDurationText(std::chrono::seconds duration) {
  const qint64 total = std::max<qint64>(0, duration.count());
  const qint64 hours = total / 3600;
  const qint64 minutes = total / 60 % 60;
  const qint64 seconds = total % 60;
  if (total < 60) return QStringLiteral("%1s").arg(total);
  QStringList parts;
  if (hours > 0) parts << QStringLiteral("%1h").arg(hours);
  if (minutes > 0 || hours == 0) parts << QStringLiteral("%1m").arg(minutes);
  if (seconds > 0) parts << QStringLiteral("%1s").arg(seconds);
  return parts.join(QLatin1Char(' '));
}

IdlePromptController::IdlePromptController(QObject* parent) : QObject(parent) {}

// No removal of the event filter: Qt forgets a filter that is deleted, and
// at exit the window may already be gone.
IdlePromptController::~IdlePromptController() = default;

void IdlePromptController::componentComplete() {
  scope_ = AppScope::of(this);
  if (scope_ == nullptr) return;
  timer_ = scope_->timer();
  usesAttendance_ = scope_->attendance()->state().status() == AttendanceStatus::working;
  const TimerState& s = timer_->state();
  asked_ = s.showIdleDialog || s.showIdleAwayDialog;
  connect(timer_, &StateMachineBase::stateChanged, this, &IdlePromptController::onState);
  scope_->window().installEventFilter(this);
  emit viewChanged();
}

void IdlePromptController::onState() {
  const TimerState& s = timer_->state();
  const bool asked = s.showIdleDialog || s.showIdleAwayDialog;
  const bool ended = asked_ && !asked;
  asked_ = asked;
  emit viewChanged();
  if (ended) emit closeRequested();
}

bool IdlePromptController::away() const { return timer_ != nullptr && timer_->state().showIdleAwayDialog; }

int IdlePromptController::remaining() const {
  if (timer_ == nullptr) return secondsAtOpening_;
  // Between the faces the countdown keeps the value it had at opening.
  return timer_->state().showIdleDialog ? timer_->state().idlePromptSecondsRemaining : secondsAtOpening_;
}

double IdlePromptController::countdownFraction() const {
  const int total = IdlePromptConfig::promptCountdownSeconds();
  return total > 0 ? std::clamp(static_cast<double>(remaining()) / total, 0.0, 1.0) : 0.0;
}

QString IdlePromptController::explanation() {
  return QStringLiteral("No keyboard or mouse activity for ") + IdlePromptConfig::idleThresholdLabel() +
         QStringLiteral(". If you stay unresponsive, the active timer will pause and idle mode will begin.");
}

QString IdlePromptController::lastMinuteText() const {
  if (timer_ == nullptr || !timer_->state().lastMinuteProductivityPercent) return {};
  return QStringLiteral("%1%").arg(std::llround(*timer_->state().lastMinuteProductivityPercent));
}

QString IdlePromptController::chipText() const {
  const int left = remaining();
  if (left < 1) return QStringLiteral("Switching to idle mode…");
  return QStringLiteral("Idle mode starts in %1s if no response").arg(left);
}

QString IdlePromptController::awayText() const {
  return chronometerText(std::chrono::seconds(timer_ != nullptr ? timer_->state().idleAwaySeconds : 0));
}

QString idlePromptWorkingLabel(bool attendance) {
  return attendance ? QStringLiteral("Working") : QStringLiteral("Yes, I'm working");
}

QString idlePromptAwayLabel(bool attendance) {
  return attendance ? QStringLiteral("Not working") : QStringLiteral("No, I was away");
}

QString IdlePromptController::workingLabel() const { return idlePromptWorkingLabel(usesAttendance_); }

QString IdlePromptController::notWorkingLabel() const { return idlePromptAwayLabel(usesAttendance_); }

void IdlePromptController::working() {
  if (timer_ == nullptr || answered_) return;
  answered_ = true;
  emit closeRequested();
  timer_->add(IdlePromptYesWorking{});
}

void IdlePromptController::notWorking() {
  if (timer_ != nullptr && !answered_) timer_->add(IdlePromptNoAway{});
}

bool IdlePromptController::eventFilter(QObject* watched, QEvent* event) {
  // Any key answers "working"; the key still reaches the application.
  if (event->type() == QEvent::KeyPress && timer_ != nullptr) {
    const TimerState& s = timer_->state();
    if (s.showIdleDialog || s.isIdleAway) working();
  }
  return QObject::eventFilter(watched, event);
}

// ---- IdlePromptPresenter ----

IdlePromptPresenter::IdlePromptPresenter(TimerBloc& timer, AuthCubit& auth, AppWindowCubit& window,
                                         AppNavigator& navigator, Scheduler& scheduler,
                                         std::unique_ptr<OneShotFrameGate> gate, QObject* parent)
    : QObject(parent),
      timer_(timer),
      auth_(auth),
      window_(window),
      navigator_(navigator),
      scheduler_(scheduler),
      gate_(std::move(gate)) {
  lastIdleDialog_ = timer_.state().showIdleDialog;
  lastIdleAwayDialog_ = timer_.state().showIdleAwayDialog;
  connect(&timer_, &StateMachineBase::stateChanged, this, &IdlePromptPresenter::onTimerState);
}

IdlePromptPresenter::~IdlePromptPresenter() {
  *alive_ = false;
  gate_->cancel();
}

void IdlePromptPresenter::onTimerState() {
  const TimerState& state = timer_.state();
  const bool changed = state.showIdleDialog != lastIdleDialog_ || state.showIdleAwayDialog != lastIdleAwayDialog_;
  lastIdleDialog_ = state.showIdleDialog;
  lastIdleAwayDialog_ = state.showIdleAwayDialog;
  if (!changed || !auth_.state().isAuthenticated()) return;
  if ((!state.showIdleDialog && !state.showIdleAwayDialog) || open_) return;
  open_ = true;
  gate_->schedule([this] { runDetached(run(), lcState(), QStringLiteral("idle prompt")); });
}

QCoro::Task<> IdlePromptPresenter::run() {
  const TimerState state = timer_.state();
  if (!state.showIdleDialog && !state.showIdleAwayDialog) {
    open_ = false;
    co_return;
  }
  struct ClearFlag {
    std::weak_ptr<bool> alive;
    bool& flag;
    ~ClearFlag() {
      if (!alive.expired()) flag = false;
    }
  } clear{alive_, open_};
  // The main window comes forward and stays in front while the prompt is
  // shown.
  std::weak_ptr<bool> alive = alive_;
  // A window call that hangs holds the prompt back 1.2 s at most.
  co_await awaitAtMost(scheduler_, kWindowPatience, window_.restoreDashboard(), lcWindow(),
                       QStringLiteral("idle prompt: restore"));
  if (alive.expired()) co_return;
  co_await awaitAtMost(scheduler_, kWindowPatience, window_.pinPromptToFront(), lcWindow(),
                       QStringLiteral("idle prompt: pin"));
  if (alive.expired()) co_return;
  struct Unpin {
    AppWindowCubit& window;
    ~Unpin() { runDetached(window.unpinPrompt(), lcWindow(), QStringLiteral("idle prompt unpin")); }
  } unpin{window_};
  QVariantMap properties;
  properties.insert(QStringLiteral("secondsRemaining"), state.idlePromptSecondsRemaining);
  properties.insert(QStringLiteral("systemIdleSeconds"), static_cast<qint64>(state.systemIdleTime.count()));
  co_await navigator_.open(QStringLiteral("idlePrompt"), properties);
}

}  // namespace corvantix
