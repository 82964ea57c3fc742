#include "presentation/shell_controllers.h"

#include "core/async/run_detached.h"
#include "core/desktop/permission_onboarding.h"
#include "core/logging/log.h"
#include "core/network/connectivity.h"
#include "presentation/app_navigator.h"
#include "presentation/app_scope.h"
#include "presentation/attendance_dialogs.h"
#include "presentation/blocs/app_window_cubit.h"
#include "presentation/blocs/attendance_bloc.h"
#include "presentation/blocs/auth_cubit.h"

#include <QEvent>
#include <QPointer>
#include <QQuickWindow>

namespace corvantix {

std::unique_ptr<OneShotFrameGate> makeFrameGate(AppScope& scope) {
  QPointer<QQuickWindow> window(&scope.window());
  return std::make_unique<OneShotFrameGate>(
      [window](std::function<void()> callback) {
        if (!window) return;
        QObject::connect(
            window.data(), &QQuickWindow::frameSwapped, window.data(), [callback = std::move(callback)] { callback(); },
            Qt::SingleShotConnection);
      },
      [window] {
        if (window) window->update();
      },
      scope.scheduler());
}

// ---- AppRootShellController ----

AppRootShellController::AppRootShellController(QObject* parent) : QObject(parent) {}

AppRootShellController::~AppRootShellController() = default;

void AppRootShellController::classBegin() {
  // The screen is known before the view's bindings first read it, so a
  // stored login never builds the login screen.
  scope_ = AppScope::of(this);
  if (scope_ != nullptr) updateScreen();
}

void AppRootShellController::componentComplete() {
  if (scope_ == nullptr) {
    qCWarning(lcState) << "AppRootShell without an application scope";
    return;
  }
  connect(scope_->auth(), &StateMachineBase::stateChanged, this, &AppRootShellController::onAuthState);
  connect(scope_->appWindow(), &StateMachineBase::stateChanged, this, &AppRootShellController::updateScreen);
  updateScreen();
  // The window takes the layout of the auth state once the first frame is up.
  firstFrameGate_ = makeFrameGate(*scope_);
  firstFrameGate_->schedule([this] { syncWindowForAuth(); });
}

void AppRootShellController::updateScreen() {
  Screen next = Login;
  if (scope_->auth()->state().isAuthenticated()) {
    next = scope_->appWindow()->state().isFloating() ? Floating : Home;
  }
  if (next != screen_) {
    screen_ = next;
    emit screenChanged();
  }
}

void AppRootShellController::onAuthState() {
  updateScreen();
  syncWindowForAuth();
}

void AppRootShellController::syncWindowForAuth() {
  AppWindowCubit* window = scope_->appWindow();
  if (scope_->auth()->state().isAuthenticated()) {
    runDetached(window->applyDashboardLayout(), lcWindow(), QStringLiteral("dashboard layout"));
    runDetached(scope_->permissionOnboarding().runAfterLogin(), lcPlatform(), QStringLiteral("permission prompts"));
    return;
  }
  dismissAllAppDialogs();
  window->clearPendingAction();
  scope_->attendance()->add(AttendanceReset{});
  scope_->activity()->add(ActivityResetRequested{});
  scope_->apps()->reset();
  scope_->screenshots()->reset();
  runDetached(window->enterLoginLayout(), lcWindow(), QStringLiteral("login layout"));
}

// ---- ResumeSpotlightDismisser ----

void ResumeSpotlightDismisser::componentComplete() {
  scope_ = AppScope::of(this);
  if (scope_ != nullptr) scope_->window().installEventFilter(this);
}

bool ResumeSpotlightDismisser::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin ||
      event->type() == QEvent::TabletPress) {
    scope_->appWindow()->pointerPressed();
  }
  return QObject::eventFilter(watched, event);
}

// ---- HomeShellController ----

HomeShellController::HomeShellController(QObject* parent) : QObject(parent) {}

HomeShellController::~HomeShellController() {
  *mounted_ = false;
  if (firstFrameGate_) firstFrameGate_->cancel();
}

void HomeShellController::componentComplete() {
  scope_ = AppScope::of(this);
  if (scope_ == nullptr) {
    qCWarning(lcState) << "HomeShell without an application scope";
    return;
  }
  scope_->activity()->add(ActivityLoadRequested{});
  // Back from the strip to show a dialog of the attendance state: the day is
  // live and holds that dialog, which a fresh start would drop.
  if (!scope_->attendanceDialogs()->presenting()) scope_->attendance()->add(AttendanceStarted{});
  // The live counters run from the first signed-in screen on.
  scope_->activityCounter();
  version_ = scope_->applicationVersion();
  if (!version_.isEmpty()) emit versionChanged();
  ConnectivityCubit* connectivity = scope_->connectivity();
  wasOffline_ = connectivity->state().isOffline();
  connect(connectivity, &StateMachineBase::stateChanged, this, &HomeShellController::onConnectivity);
  firstFrameGate_ = makeFrameGate(*scope_);
  firstFrameGate_->schedule([this] { syncWindowSizeForTab(); });
}

QString HomeShellController::versionText() const {
  return version_.isEmpty() ? QString() : QStringLiteral("v") + version_;
}

QString HomeShellController::versionTooltip() const {
  return version_.isEmpty() ? QString() : QStringLiteral("Version ") + version_;
}

void HomeShellController::selectTab(int index) {
  if (scope_ == nullptr || index < 0 || index > static_cast<int>(Tab::MyDay)) return;
  const auto tab = static_cast<Tab>(index);
  if (tab != selectedTab_) {
    selectedTab_ = tab;
    emit selectedTabChanged();
  }
  syncWindowSizeForTab();
  switch (tab) {
    case Tab::Attendance:
      scope_->attendance()->add(AttendanceRefreshRequested{});
      break;
    case Tab::Activity:
      emit activityReloadRequested();
      break;
    case Tab::Shots:
      emit shotsReloadRequested();
      break;
    case Tab::Permissions:
      emit permissionsRefreshRequested();
      break;
    case Tab::MyDay:
      break;  // read by its screen whenever it shows
  }
}

void HomeShellController::syncWindowSizeForTab() {
  AppWindowCubit* window = scope_->appWindow();
  if (selectedTab_ == Tab::Attendance) {
    runDetached(window->ensureCompactDashboard(), lcWindow(), QStringLiteral("compact dashboard"));
  } else {
    runDetached(window->ensureLargeDashboard(), lcWindow(), QStringLiteral("large dashboard"));
  }
}

void HomeShellController::onConnectivity() {
  const bool offline = scope_->connectivity()->state().isOffline();
  const bool reconnected = wasOffline_ && !offline;
  wasOffline_ = offline;
  if (!reconnected) return;
  scope_->activity()->add(ActivitySyncRequested{});
  scope_->attendance()->add(AttendanceRefreshRequested{});
  if (selectedTab_ == Tab::Shots) emit shotsReloadRequested();
}

void HomeShellController::minimize() {
  if (scope_ == nullptr) return;
  if (scope_->settings()->state().miniTrackerVisible()) {
    scope_->appWindow()->requestFloatingOverlay();
  } else {
    scope_->appWindow()->hideWindow();
  }
}

void HomeShellController::close() {
  if (scope_ != nullptr) scope_->appWindow()->hideWindow();
}

void HomeShellController::confirmLogout() {
  if (scope_ != nullptr) runDetached(logoutFlow(mounted_, scope_), lcAuth(), QStringLiteral("log-out"));
}

QCoro::Task<> HomeShellController::logoutFlow(std::shared_ptr<bool> mounted, AppScope* scope) {
  // Everything after the first await may outlive this view: only the
  // long-lived navigator and state machines are used.
  std::weak_ptr<bool> alive = mounted;
  mounted.reset();
  AppNavigator& navigator = AppNavigator::instance();
  AuthCubit* auth = scope->auth();
  const QVariant answer = co_await navigator.open(QStringLiteral("logoutConfirm"));
  if (!answer.toBool() || alive.expired()) co_return;
  navigator.request(QStringLiteral("logoutProgress"));
  std::exception_ptr failure;
  try {
    co_await auth->logout();
  } catch (...) {
    failure = std::current_exception();
  }
  if (navigator.canPop()) navigator.pop();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace corvantix
