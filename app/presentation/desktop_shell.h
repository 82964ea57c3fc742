#pragma once

#include "core/desktop/desktop_notifier.h"

#include "presentation/blocs/app_window_cubit.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QMenu;

namespace corvantix {

// What the tray's choices do; start-up wires them to the rest of the program.
struct DesktopShellActions {
  std::function<void()> show;
  std::function<void()> quit;
  std::function<void(MiniTrackerMode)> modeSelected;
  std::function<void(bool)> startAtLoginToggled;
  std::function<void(DesktopNotifier::Kind, bool)> notificationToggled;
};

// The application's icon and menu in the system tray: "Show", the
// "Mini tracker" check boxes and "Quit". A primary click pops the menu up,
// the other click brings the main window forward.
class DesktopShell : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kIconPath = ":/qt/qml/Corvantix/App/assets/icons/tray_icon.svg";

  explicit DesktopShell(DesktopShellActions actions, QObject* parent = nullptr);
  ~DesktopShell() override;

  // Puts the icon in the tray; only the first call acts. The icon comes
  // back by itself when a tray panel restarts.
  void initializeTray();
  // The check marks follow the mode.
  void showMiniTrackerMode(MiniTrackerMode mode);
  // The "Start at login" check box follows the autostart entry.
  void showStartAtLogin(bool enabled);
  // The "Notifications" check boxes follow what is switched on.
  void showNotifications(const std::map<DesktopNotifier::Kind, bool>& enabled);
  // Whether a tray host takes icons now: a panel can come and go while the
  // program runs.
  [[nodiscard]] static bool trayAvailable();
  // The tray's icon, with the warning badge while the tracker's own check
  // finds a problem.
  [[nodiscard]] static QIcon trayIcon(bool warning);

  // The tracker's own check: with problems the icon wears a warning badge
  // and the tooltip says each in one sentence; without, the plain icon.
  void showHealth(const QStringList& problems);
  [[nodiscard]] QString toolTip() const;

  [[nodiscard]] QMenu* menu() const { return menu_.get(); }

 private:
  void buildMenu();
  void updateChecks();
  void applyHealth();

  DesktopShellActions actions_;
  MiniTrackerMode mode_ = MiniTrackerMode::visible;
  std::unique_ptr<QMenu> menu_;
  QPointer<QAction> hiddenWhenMinimized_;
  QPointer<QAction> visibleWhenMinimized_;
  QPointer<QAction> startAtLogin_;
  std::map<DesktopNotifier::Kind, QPointer<QAction>> notificationActions_;
  std::map<DesktopNotifier::Kind, bool> notificationsOn_;
  bool startsAtLogin_ = false;
  QStringList problems_;
  QPointer<QSystemTrayIcon> tray_;
};

}  // namespace corvantix
