#include "presentation/floating_tracker_view.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "presentation/app_scope.h"
#include "presentation/blocs/app_window_cubit.h"
#include "presentation/blocs/attendance_bloc.h"
#include "presentation/blocs/timer_bloc.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace corvantix {

FloatingTrackerFigures floatingTrackerFigures(const AttendanceState& a, const TimerState& t) {
  FloatingTrackerFigures f;
  const std::optional<AttendanceStatus> status = a.status();
  f.busy = a.isClockInLoading || a.isBreakLoading || a.isStartUnscheduledShiftLoading;
  if (!status) {
    f.chronometerText = t.chronometerText;
    f.statusLabel = t.taskTitleText;
    f.running = t.isTracking();
    f.paused = t.session && t.session->status == SessionStatus::paused;
    f.canToggle = !t.showIdleDialog && !f.busy && t.canToggle();
    return f;
  }
  f.chronometerText = isShiftActive(status) ? chronometerText(a.workTime) : t.chronometerText;
  switch (*status) {
    case AttendanceStatus::working:
      f.statusLabel = QStringLiteral("Working");
      break;
    case AttendanceStatus::inBreak:
      f.statusLabel = QStringLiteral("On break");
      break;
    case AttendanceStatus::idle:
    case AttendanceStatus::clockedOut:
      f.statusLabel = QStringLiteral("Clock in");
      break;
  }
  f.running = status == AttendanceStatus::working;
  f.paused = status == AttendanceStatus::inBreak;
  f.canToggle = !t.showIdleDialog && !f.busy;
  return f;
}

FloatingTrackerController::FloatingTrackerController(QObject* parent) : QObject(parent) {}

FloatingTrackerController::~FloatingTrackerController() = default;

void FloatingTrackerController::componentComplete() {
  scope_ = AppScope::of(this);
  if (scope_ == nullptr) {
    qCWarning(lcState) << "floating tracker without an application scope";
    return;
  }
  lastError_ = scope_->attendance()->state().errorMessage;
  connect(scope_->attendance(), &StateMachineBase::stateChanged, this, &FloatingTrackerController::onAttendance);
  connect(scope_->timer(), &StateMachineBase::stateChanged, this, &FloatingTrackerController::update);
  update();
}

void FloatingTrackerController::onAttendance() {
  update();
  // A failure is shown on the strip, which stays; a dialog does not fit it,
  // and the application's dialog presenter brings the main window back.
  const AttendanceState& s = scope_->attendance()->state();
  const bool errorChanged = s.errorMessage != lastError_;
  lastError_ = s.errorMessage;
  if (errorChanged && s.errorMessage) emit messageRequested(s.errorMessageForUser());
}

void FloatingTrackerController::update() {
  FloatingTrackerFigures next = floatingTrackerFigures(scope_->attendance()->state(), scope_->timer()->state());
  if (next == figures_) return;
  const bool chronometer = next.chronometerText != figures_.chronometerText;
  FloatingTrackerFigures sameTime = next;
  sameTime.chronometerText = figures_.chronometerText;
  const bool rest = sameTime != figures_;
  figures_ = std::move(next);
  if (chronometer) emit chronometerChanged();
  if (rest) emit changed();
}

void FloatingTrackerController::toggle() {
  if (scope_ == nullptr || !figures_.canToggle) return;
  const AttendanceState& a = scope_->attendance()->state();
  const std::optional<AttendanceStatus> status = a.status();
  if (!status) {
    scope_->timer()->toggle();
  } else if (isShiftActive(status)) {
    scope_->attendance()->add(AttendanceBreakRequested{});
  } else if (a.model && a.model->user && a.model->user->unScheduledShift.value_or(false)) {
    runDetached(scope_->appWindow()->restoreDashboardForUnscheduledShift(), lcWindow(),
                QStringLiteral("unscheduled shift from the mini tracker"));
  } else {
    scope_->attendance()->add(AttendanceClockInRequested{});
  }
}

void FloatingTrackerController::openDashboard() {
  if (scope_ != nullptr) scope_->appWindow()->requestRestoreDashboard();
}

void FloatingTrackerController::hide() {
  if (scope_ != nullptr) scope_->appWindow()->hideWindow();
}

}  // namespace corvantix

namespace corvantix {

void FloatingTrackerController::openMenu() {
  if (scope_ == nullptr) return;
  menu_ = std::make_unique<QMenu>();
  menu_->setObjectName(QStringLiteral("floatingMenu"));
  // Entries 48 units high, easy to hit from the strip.
  menu_->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 16px; }"));
  connect(menu_->addAction(QStringLiteral("Open dashboard")), &QAction::triggered, this,
          &FloatingTrackerController::openDashboard);
  connect(menu_->addAction(QStringLiteral("Hide to tray")), &QAction::triggered, this,
          &FloatingTrackerController::hide);
  QAction* toggleEntry =
      menu_->addAction(figures_.running ? QStringLiteral("Pause tracking") : QStringLiteral("Resume tracking"));
  toggleEntry->setEnabled(figures_.canToggle);
  connect(toggleEntry, &QAction::triggered, this, &FloatingTrackerController::toggle);
  menu_->popup(QCursor::pos());
}

}  // namespace corvantix
