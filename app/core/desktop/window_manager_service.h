#pragma once

#include "core/async/serial_chain.h"
#include "core/desktop/window_manager.h"
#include "core/settings/preferences_store.h"
#include "core/time/scheduler.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace corvantix {

class SystemOverlayZOrderGuard;

// The channel calls the window services use to raise the window above the
// system's bars and to bring the application forward.
class DesktopForeground {
 public:
  virtual ~DesktopForeground() = default;
  virtual QCoro::Task<> setAboveSystemBars(bool on) = 0;
  virtual QCoro::Task<> activate() = 0;
};

// Keeps the system title bar off after each shape change.
class DesktopWindowChrome {
 public:
  explicit DesktopWindowChrome(WindowManager& window) : window_(window) {}
  void apply() { window_.setFrameless(); }
  void setShadow(bool on) { window_.setShadow(on); }

 private:
  WindowManager& window_;
};

// Geometry helpers of the window shapes, in window-manager units.
namespace window_geometry {
// lo when hi <= lo.
double clamp(double value, double lo, double hi);
QRectF screenArea(const DisplayInfo& display);
QRectF workArea(const DisplayInfo& display);
// The first display containing the point, else the nearest, else the primary.
std::optional<DisplayInfo> displayFor(const std::vector<DisplayInfo>& displays, QPointF point);
}  // namespace window_geometry

// Every size, position, stacking and chrome change of the application window,
// one at a time in call order.
class WindowManagerService : public QObject {
  Q_OBJECT

 public:
  static constexpr QSize kLoginSize{600, 560};
  static constexpr QSize kLargeSize{600, 560};
  static constexpr QSize kCompactSize{500, 392};
  static constexpr QSize kFloatingSize{240, 48};
  static constexpr int kSnapGap = 28;
  static inline const QColor kFloatingBackground{0x12, 0x16, 0x20};
  static constexpr std::chrono::milliseconds kMoveDebounce{160};
  static constexpr std::chrono::seconds kSpotlightHold{60};

  WindowManagerService(WindowManager& window, PreferencesStore& preferences, DesktopForeground& foreground,
                       SystemOverlayZOrderGuard& zOrderGuard, Scheduler& scheduler, QObject* parent = nullptr);
  ~WindowManagerService() override;

  QCoro::Task<> ensureLargeDashboard();
  QCoro::Task<> ensureCompactDashboard();
  QCoro::Task<> applyDashboardLayout();
  QCoro::Task<> enterLoginLayout(bool wasFloating);
  QCoro::Task<> restoreDashboard();
  QCoro::Task<> showAndFocusDashboard();
  QCoro::Task<> enterFloatingOverlay(std::function<void()> entered);
  QCoro::Task<> enterFullScreen();
  QCoro::Task<> exitFullScreen();
  QCoro::Task<> pinPromptToFront();
  QCoro::Task<> unpinPrompt();
  QCoro::Task<> pinResumeSpotlight();
  QCoro::Task<> releaseResumeSpotlight();
  // Not chained: brings the window forward at once.
  QCoro::Task<> bringToFront();
  // Hides the window to the tray. Without a tray the window is minimised
  // instead, so that it can always be reached again.
  void hideWindow();
  // Asked at each hide: a tray panel can come and go while the program runs.
  void setTrayAvailable(std::function<bool()> available) { trayAvailable_ = std::move(available); }
  // The window moved (by the user dragging the floating strip).
  void onWindowMoved();

  [[nodiscard]] bool isFloating() const { return floating_; }
  [[nodiscard]] bool isLoginLayout() const { return loginLayout_; }
  [[nodiscard]] bool isLarge() const { return large_; }
  [[nodiscard]] bool isFullScreen() const { return fullScreen_; }

 private:
  QCoro::Task<> chained(std::function<QCoro::Task<>()> operation);
  void fixedSize(QSize size);
  void centre();
  void refreshChrome();
  // The main window at its large or compact size, centred.
  void resizeDashboard(bool large);
  void leaveFloating();
  QCoro::Task<> leaveFloatingToDashboard();
  // Restored if minimised, shown if hidden, focused.
  void surface();
  void placeFloating();
  [[nodiscard]] std::optional<QPointF> savedFloatingPosition();
  QCoro::Task<> settle();
  QCoro::Task<> dropSpotlight();
  // Restored, shown, above everything including the system's bars, focused.
  QCoro::Task<> holdOnTop();
  QCoro::Task<> releaseOnTop();

  WindowManager& window_;
  PreferencesStore& preferences_;
  DesktopForeground& foreground_;
  SystemOverlayZOrderGuard& zOrderGuard_;
  Scheduler& scheduler_;
  DesktopWindowChrome chrome_;
  SerialChain chain_;
  bool floating_ = false;
  bool loginLayout_ = false;
  bool large_ = false;
  bool fullScreen_ = false;
  bool promptPinned_ = false;
  bool spotlightHeld_ = false;
  bool moveTracking_ = false;
  bool settling_ = false;
  std::function<bool()> trayAvailable_ = [] { return false; };
  TimerPtr moveTimer_;
  TimerPtr spotlightTimer_;
};

// Keeps the floating strip above the system's bars: asks again every second.
class SystemOverlayZOrderGuard {
 public:
  static constexpr std::chrono::seconds kInterval{1};

  SystemOverlayZOrderGuard(DesktopForeground& foreground, Scheduler& scheduler)
      : foreground_(foreground), scheduler_(scheduler) {}
  void start();
  void stop();
  [[nodiscard]] bool isRunning() const { return timer_ != nullptr; }

 private:
  QCoro::Task<> tick();

  DesktopForeground& foreground_;
  Scheduler& scheduler_;
  TimerPtr timer_;
  bool ticking_ = false;
};

}  // namespace corvantix
