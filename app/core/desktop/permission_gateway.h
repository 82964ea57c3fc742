#pragma once

#include <QCoro/QCoroTask>

#include <optional>

namespace corvantix {

// What tracking needs from a desktop without permissions to grant (X11),
// each read from the display itself.
struct DesktopCapabilities {
  bool activeWindow = false;   // the window manager names the active window
  bool inputCounting = false;  // key and button presses can be counted
  bool idleTime = false;       // the time since the last input can be read
  bool screenCapture = false;  // the screen can be read
  friend bool operator==(const DesktopCapabilities&, const DesktopCapabilities&) = default;
};

// The platform's privacy permissions (Accessibility, Screen Recording) and,
// where none exist, what the desktop offers instead.
class PermissionGateway {
 public:
  virtual ~PermissionGateway() = default;
  virtual QCoro::Task<bool> isAccessibilityGranted() = 0;
  virtual QCoro::Task<bool> isScreenRecordingGranted() = 0;
  virtual QCoro::Task<bool> requestAccessibility() = 0;
  virtual QCoro::Task<bool> requestScreenRecording() = 0;
  virtual QCoro::Task<> openAccessibilitySettings() = 0;
  virtual QCoro::Task<> openScreenRecordingSettings() = 0;
  // Forgets the system's decisions for this application; false when that
  // could not be done.
  virtual QCoro::Task<bool> resetPermissions() = 0;
  // None on a platform that asks for permissions instead.
  virtual QCoro::Task<std::optional<DesktopCapabilities>> desktopCapabilities() = 0;
};

}  // namespace corvantix
