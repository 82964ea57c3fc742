#include "presentation/blocs/app_window_cubit.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"

#include <QPointer>

namespace corvantix {

AppWindowState AppWindowState::copyWith(std::optional<AppWindowMode> newMode,
                                        std::optional<AppWindowPendingAction> newAction,
                                        bool clearPendingAction) const {
  AppWindowState next = *this;
  if (newMode) next.mode = *newMode;
  if (clearPendingAction) {
    next.pendingAction = AppWindowPendingAction::none;
  } else if (newAction) {
    next.pendingAction = *newAction;
  }
  return next;
}

AppWindowCubit::AppWindowCubit(WindowManagerService& service, QObject* parent)
    : Cubit<AppWindowState>(AppWindowState{}, parent), service_(service) {}

QCoro::Task<> AppWindowCubit::applyDashboardLayout() {
  if (state().isFloating()) {
    co_await restoreDashboard();
  } else {
    co_await service_.applyDashboardLayout();
  }
}

QCoro::Task<> AppWindowCubit::enterLoginLayout() {
  const bool wasFloating = state().isFloating();
  if (wasFloating) {
    emitState(AppWindowState{});
  } else if (state().pendingAction != AppWindowPendingAction::none) {
    emitState(state().copyWith(std::nullopt, std::nullopt, true));
  }
  co_await service_.enterLoginLayout(wasFloating);
}

QCoro::Task<> AppWindowCubit::restoreDashboard() {
  if (state().isFloating()) {
    co_await service_.restoreDashboard();
    emitState(state().copyWith(AppWindowMode::dashboard));
  } else {
    co_await service_.showAndFocusDashboard();
  }
}

QCoro::Task<> AppWindowCubit::restoreDashboardForUnscheduledShift() {
  if (state().isFloating()) {
    co_await service_.restoreDashboard();
    emitState(state().copyWith(AppWindowMode::dashboard, AppWindowPendingAction::startUnscheduledShift));
  } else {
    emitState(state().copyWith(std::nullopt, AppWindowPendingAction::startUnscheduledShift));
    co_await service_.showAndFocusDashboard();
  }
}

QCoro::Task<> AppWindowCubit::enterFloatingOverlay() {
  if (state().isFloating()) co_return;
  QPointer<AppWindowCubit> self(this);
  // A named callback: g++ 12 destroys a lambda temporary inside co_await twice.
  std::function<void()> entered = [self] {
    if (self && !self->isClosed()) {
      self->emitState(self->state().copyWith(AppWindowMode::floatingOverlay, std::nullopt, true));
    }
  };
  co_await service_.enterFloatingOverlay(std::move(entered));
}

QCoro::Task<> AppWindowCubit::ensureLargeDashboard() {
  if (!state().isFloating()) co_await service_.ensureLargeDashboard();
}

QCoro::Task<> AppWindowCubit::ensureCompactDashboard() {
  if (!state().isFloating()) co_await service_.ensureCompactDashboard();
}

QCoro::Task<> AppWindowCubit::enterFullScreen() {
  if (!state().isFloating()) co_await service_.enterFullScreen();
}

QCoro::Task<> AppWindowCubit::exitFullScreen() { co_await service_.exitFullScreen(); }
QCoro::Task<> AppWindowCubit::pinPromptToFront() { co_await service_.pinPromptToFront(); }
QCoro::Task<> AppWindowCubit::unpinPrompt() { co_await service_.unpinPrompt(); }
QCoro::Task<> AppWindowCubit::releaseResumeSpotlight() { co_await service_.releaseResumeSpotlight(); }

QCoro::Task<> AppWindowCubit::surfaceAfterSystemResume() {
  co_await restoreDashboard();
  co_await service_.pinResumeSpotlight();
}

void AppWindowCubit::clearPendingAction() {
  if (state().pendingAction != AppWindowPendingAction::none) {
    emitState(state().copyWith(std::nullopt, std::nullopt, true));
  }
}

void AppWindowCubit::requestFloatingOverlay() {
  runDetached(enterFloatingOverlay(), lcWindow(), QStringLiteral("floating overlay"));
}

void AppWindowCubit::requestRestoreDashboard() {
  runDetached(restoreDashboard(), lcWindow(), QStringLiteral("restore dashboard"));
}

void AppWindowCubit::pointerPressed() {
  runDetached(releaseResumeSpotlight(), lcWindow(), QStringLiteral("release resume spotlight"));
}

void AppWindowCubit::hideWindow() { service_.hideWindow(); }

MiniTrackerMode AppSettingsStore::miniTrackerMode() const {
  return preferences_.getString(QString::fromLatin1(kMiniTrackerModeKey)) == QStringLiteral("hidden")
             ? MiniTrackerMode::hidden
             : MiniTrackerMode::visible;
}

void AppSettingsStore::setMiniTrackerMode(MiniTrackerMode mode) {
  preferences_.setString(QString::fromLatin1(kMiniTrackerModeKey),
                         mode == MiniTrackerMode::hidden ? QStringLiteral("hidden") : QStringLiteral("visible"));
}

SettingsCubit::SettingsCubit(AppSettingsStore& store, QObject* parent)
    : Cubit<SettingsState>(SettingsState{store.miniTrackerMode()}, parent), store_(store) {}

QCoro::Task<> SettingsCubit::setMiniTrackerMode(MiniTrackerMode mode) {
  if (mode == state().miniTrackerMode) co_return;
  emitState(state().copyWith(mode));
  store_.setMiniTrackerMode(mode);
}

}  // namespace corvantix
