#pragma once

// The state machines are property types the meta-object system must know whole.
#include "core/network/connectivity.h"
#include "presentation/app_navigator.h"
#include "presentation/blocs/activity_bloc.h"
#include "presentation/blocs/activity_counter_cubit.h"
#include "presentation/blocs/app_window_cubit.h"
#include "presentation/blocs/apps_cubit.h"
#include "presentation/blocs/attendance_bloc.h"
#include "presentation/blocs/auth_cubit.h"
#include "presentation/blocs/forgot_password_cubit.h"
#include "presentation/blocs/screenshots_cubit.h"
#include "presentation/blocs/timer_bloc.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;
class QQuickWindow;

namespace corvantix {

class LocationDataSource;
class MyDayReader;
class TrackerHealthMonitor;
class AttendanceDialogPresenter;
class IdlePromptPresenter;

class ServiceRegistry;
class Scheduler;
class PermissionGateway;
class MacPermissionOnboarding;

// What the root view provides to every screen: the screen-level state
// machines (taken from the registry, or built here and owned by the root),
// the navigator, the presenters of the dialogs the state machines ask for,
// and the application's version. The state machines are obtained on first
// read; the presenters are made with the scope and live as long.
class AppScope : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(corvantix::AuthCubit* auth READ auth CONSTANT)
  Q_PROPERTY(corvantix::ForgotPasswordCubit* forgotPassword READ forgotPassword CONSTANT)
  Q_PROPERTY(corvantix::AppWindowCubit* appWindow READ appWindow CONSTANT)
  Q_PROPERTY(corvantix::ConnectivityCubit* connectivity READ connectivity CONSTANT)
  Q_PROPERTY(corvantix::TimerBloc* timer READ timer CONSTANT)
  Q_PROPERTY(corvantix::AttendanceBloc* attendance READ attendance CONSTANT)
  Q_PROPERTY(corvantix::ActivityCounterCubit* activityCounter READ activityCounter CONSTANT)
  Q_PROPERTY(corvantix::SettingsCubit* settings READ settings CONSTANT)
  Q_PROPERTY(corvantix::AppNavigator* navigator READ navigator CONSTANT)

 public:
  AppScope(ServiceRegistry& registry, QQuickWindow& window, QObject* parent = nullptr);
  ~AppScope() override;

  // The scope QML of `engine` sees as the AppScope singleton; also gives the
  // engine the picture provider of the scope's registry.
  static void install(QQmlEngine& engine, AppScope* scope);
  static AppScope* create(QQmlEngine* engine, QJSEngine* scriptEngine);
  // The scope of the engine that built `object`; none outside QML.
  static AppScope* of(QObject* object);

  AuthCubit* auth();
  ForgotPasswordCubit* forgotPassword();
  AppWindowCubit* appWindow();
  ConnectivityCubit* connectivity();
  TimerBloc* timer();
  AttendanceBloc* attendance();
  ActivityBloc* activity();
  AppsCubit* apps();
  ScreenshotsCubit* screenshots();
  ActivityCounterCubit* activityCounter();
  SettingsCubit* settings();
  AppNavigator* navigator();
  Scheduler& scheduler();
  PermissionGateway& permissions();
  LocationDataSource& location();
  MyDayReader& myDay();
  TrackerHealthMonitor& trackerHealth();
  MacPermissionOnboarding& permissionOnboarding();
  // The presenter of the dialogs the attendance state asks for.
  AttendanceDialogPresenter* attendanceDialogs() { return attendanceDialogs_.get(); }
  QQuickWindow& window() { return window_; }
  // Completes once the window has drawn a frame (or after 300 ms).
  QCoro::Task<> nextFrame();
  // The application's version without the build number, empty when unknown.
  [[nodiscard]] QString applicationVersion() const;

 private:
  ServiceRegistry& registry_;
  QQuickWindow& window_;
  std::unique_ptr<ConnectivityCubit> connectivity_;
  std::unique_ptr<AttendanceDialogPresenter> attendanceDialogs_;
  std::unique_ptr<IdlePromptPresenter> idlePrompt_;
};

// What a screen reads before it has an application scope.
template <typename State>
const State& nothingYet() {
  static const State empty{};
  return empty;
}

}  // namespace corvantix
