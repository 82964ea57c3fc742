#include "presentation/app_scope.h"

#include "core/desktop/permission_onboarding.h"
#include "core/di/service_registry.h"
#include "core/network/connectivity.h"
#include "core/network/network_status_reporter.h"
#include "data/datasources/platform/system_location_data_source.h"
#include "domain/services/my_day.h"
#include "domain/services/tracker_health.h"
#include "presentation/app_navigator.h"
#include "presentation/attendance_dialogs.h"
#include "presentation/blocs/app_window_cubit.h"
#include "presentation/blocs/attendance_bloc.h"
#include "presentation/blocs/auth_cubit.h"
#include "presentation/blocs/forgot_password_cubit.h"
#include "presentation/blocs/timer_bloc.h"
#include "presentation/desktop_network_image.h"
#include "presentation/idle_prompt_view.h"
#include "presentation/shell_controllers.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickWindow>

#include <coroutine>
#include <map>

namespace corvantix {
namespace {

std::map<const QQmlEngine*, QPointer<AppScope>>& scopes() {
  static std::map<const QQmlEngine*, QPointer<AppScope>> map;
  return map;
}

}  // namespace

AppScope::AppScope(ServiceRegistry& registry, QQuickWindow& window, QObject* parent)
    : QObject(parent), registry_(registry), window_(window) {
  attendanceDialogs_ = std::make_unique<AttendanceDialogPresenter>(
      *attendance(), *auth(), *timer(), *appWindow(), *navigator(), scheduler(), [this] { return nextFrame(); });
  idlePrompt_ = std::make_unique<IdlePromptPresenter>(*timer(), *auth(), *appWindow(), *navigator(), scheduler(),
                                                      makeFrameGate(*this));
}

AppScope::~AppScope() {
  if (connectivity_) connectivity_->close();
}

void AppScope::install(QQmlEngine& engine, AppScope* scope) {
  scopes()[&engine] = scope;
  // The service's pictures load through the application's HTTP stack.
  const QString provider = QString::fromLatin1(DesktopNetworkImage::kProvider);
  if (scope != nullptr && engine.imageProvider(provider) == nullptr) {
    engine.addImageProvider(provider,
                            new DesktopNetworkImageProvider(scope->registry_.getShared<NetworkImageLoader>()));
  }
}

AppScope* AppScope::create(QQmlEngine* engine, QJSEngine*) {
  AppScope* scope = scopes()[engine].data();
  if (scope != nullptr) QJSEngine::setObjectOwnership(scope, QJSEngine::CppOwnership);
  return scope;
}

AppScope* AppScope::of(QObject* object) {
  QQmlEngine* engine = qmlEngine(object);
  return engine != nullptr ? create(engine, engine) : nullptr;
}

AuthCubit* AppScope::auth() { return &registry_.get<AuthCubit>(); }
ForgotPasswordCubit* AppScope::forgotPassword() { return &registry_.get<ForgotPasswordCubit>(); }
AppWindowCubit* AppScope::appWindow() { return &registry_.get<AppWindowCubit>(); }
TimerBloc* AppScope::timer() { return &registry_.get<TimerBloc>(); }
ActivityBloc* AppScope::activity() { return &registry_.get<ActivityBloc>(); }
AppsCubit* AppScope::apps() { return &registry_.get<AppsCubit>(); }
ScreenshotsCubit* AppScope::screenshots() { return &registry_.get<ScreenshotsCubit>(); }
ActivityCounterCubit* AppScope::activityCounter() { return &registry_.get<ActivityCounterCubit>(); }
AttendanceBloc* AppScope::attendance() { return &registry_.get<AttendanceBloc>(); }
SettingsCubit* AppScope::settings() { return &registry_.get<SettingsCubit>(); }
AppNavigator* AppScope::navigator() { return &AppNavigator::instance(); }
Scheduler& AppScope::scheduler() { return registry_.get<Scheduler>(); }
PermissionGateway& AppScope::permissions() { return registry_.get<PermissionGateway>(); }
LocationDataSource& AppScope::location() { return registry_.get<LocationDataSource>(); }
MyDayReader& AppScope::myDay() { return registry_.get<MyDayReader>(); }
TrackerHealthMonitor& AppScope::trackerHealth() { return registry_.get<TrackerHealthMonitor>(); }
MacPermissionOnboarding& AppScope::permissionOnboarding() { return registry_.get<MacPermissionOnboarding>(); }

namespace {

// Resumes its coroutine when the gate runs.
struct AfterGate {
  OneShotFrameGate& gate;
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiter) {
    gate.schedule([waiter] { waiter.resume(); });
  }
  void await_resume() const noexcept {}
};

}  // namespace

QCoro::Task<> AppScope::nextFrame() {
  const std::unique_ptr<OneShotFrameGate> gate = makeFrameGate(*this);
  AfterGate afterGate{*gate};
  co_await afterGate;
}

ConnectivityCubit* AppScope::connectivity() {
  if (!connectivity_) {
    connectivity_ = std::make_unique<ConnectivityCubit>(registry_.get<ConnectivityService>(),
                                                        registry_.get<NetworkStatusReporter>());
  }
  return connectivity_.get();
}

QString AppScope::applicationVersion() const {
  // "1.2.3+45" → "1.2.3"
  return QCoreApplication::applicationVersion().section(QLatin1Char('+'), 0, 0);
}

}  // namespace corvantix
