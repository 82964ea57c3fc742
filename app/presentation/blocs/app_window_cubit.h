#pragma once

#include <QtQml/qqmlregistration.h>

#include "core/desktop/window_manager_service.h"
#include "core/settings/preferences_store.h"
#include "core/state/cubit.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace corvantix {

class AppWindowEnums {
  Q_GADGET

 public:
  enum Mode { dashboard, floatingOverlay };
  Q_ENUM(Mode)
  enum PendingAction { none, startUnscheduledShift };
  Q_ENUM(PendingAction)
};
using AppWindowMode = AppWindowEnums::Mode;
using AppWindowPendingAction = AppWindowEnums::PendingAction;

struct AppWindowState {
  Q_GADGET
  QML_VALUE_TYPE(appWindowState)
  Q_PROPERTY(corvantix::AppWindowEnums::Mode mode MEMBER mode)
  Q_PROPERTY(corvantix::AppWindowEnums::PendingAction pendingAction MEMBER pendingAction)
  Q_PROPERTY(bool isFloating READ isFloating)

 public:
  AppWindowMode mode = AppWindowMode::dashboard;
  AppWindowPendingAction pendingAction = AppWindowPendingAction::none;

  [[nodiscard]] bool isFloating() const { return mode == AppWindowMode::floatingOverlay; }
  [[nodiscard]] AppWindowState copyWith(std::optional<AppWindowMode> newMode,
                                        std::optional<AppWindowPendingAction> newAction = std::nullopt,
                                        bool clearPendingAction = false) const;
  friend bool operator==(const AppWindowState&, const AppWindowState&) = default;
};

// The window's mode (main window or floating strip) and the one action the
// strip can hand to the main window. Every geometry change goes through the
// window service, which runs them in call order.
class AppWindowCubit final : public Cubit<AppWindowState> {
  Q_OBJECT
  Q_PROPERTY(corvantix::AppWindowState state READ state NOTIFY stateChanged)

 public:
  explicit AppWindowCubit(WindowManagerService& service, QObject* parent = nullptr);

  QCoro::Task<> applyDashboardLayout();
  QCoro::Task<> enterLoginLayout();
  QCoro::Task<> restoreDashboard();
  QCoro::Task<> restoreDashboardForUnscheduledShift();
  QCoro::Task<> enterFloatingOverlay();
  QCoro::Task<> ensureLargeDashboard();
  QCoro::Task<> ensureCompactDashboard();
  QCoro::Task<> enterFullScreen();
  QCoro::Task<> exitFullScreen();
  QCoro::Task<> pinPromptToFront();
  QCoro::Task<> unpinPrompt();
  QCoro::Task<> releaseResumeSpotlight();
  QCoro::Task<> surfaceAfterSystemResume();
  void clearPendingAction();

  // The views' calls (started, failures logged).
  Q_INVOKABLE void requestFloatingOverlay();
  Q_INVOKABLE void requestRestoreDashboard();
  Q_INVOKABLE void pointerPressed();
  Q_INVOKABLE void hideWindow();

 private:
  WindowManagerService& service_;
};

enum class MiniTrackerMode { hidden, visible };

// The mini tracker mode in the preferences, as its name.
class AppSettingsStore {
 public:
  static constexpr const char* kMiniTrackerModeKey = "mini_tracker_mode";
  explicit AppSettingsStore(PreferencesStore& preferences) : preferences_(preferences) {}
  [[nodiscard]] MiniTrackerMode miniTrackerMode() const;
  void setMiniTrackerMode(MiniTrackerMode mode);

 private:
  PreferencesStore& preferences_;
};

struct SettingsState {
  Q_GADGET
  QML_VALUE_TYPE(settingsState)
  Q_PROPERTY(bool miniTrackerVisible READ miniTrackerVisible)

 public:
  MiniTrackerMode miniTrackerMode = MiniTrackerMode::visible;
  [[nodiscard]] bool miniTrackerVisible() const { return miniTrackerMode == MiniTrackerMode::visible; }
  [[nodiscard]] SettingsState copyWith(MiniTrackerMode mode) const { return SettingsState{mode}; }
  friend bool operator==(const SettingsState&, const SettingsState&) = default;
};

class SettingsCubit final : public Cubit<SettingsState> {
  Q_OBJECT
  Q_PROPERTY(corvantix::SettingsState state READ state NOTIFY stateChanged)

 public:
  explicit SettingsCubit(AppSettingsStore& store, QObject* parent = nullptr);
  QCoro::Task<> setMiniTrackerMode(MiniTrackerMode mode);

 private:
  AppSettingsStore& store_;
};

}  // namespace corvantix

Q_DECLARE_METATYPE(corvantix::AppWindowState)
Q_DECLARE_METATYPE(corvantix::SettingsState)
