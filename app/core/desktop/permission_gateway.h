#pragma once

#include <QCoro/QCoroTask>

#include <optional>

namespace corvantix {

// How much of the desktop a sensor's source sees. Partial: on a Wayland
// desktop, only what its X11 applications show or are given.
enum class Coverage { Missing, Partial, Whole };

// The kind of desktop, for what the Permissions tab tells a user to do.
enum class DesktopKind { X11, Gnome, Kde, Wlroots, OtherWayland };

// What tracking needs from a desktop without permissions to grant (X11 and
// Wayland), as the host found its sources.
struct DesktopCapabilities {
  Coverage activeWindow = Coverage::Missing;   // the window in front is named
  Coverage inputCounting = Coverage::Missing;  // key and button presses are counted
  Coverage idleTime = Coverage::Missing;       // the time since the last input is told
  Coverage screenCapture = Coverage::Missing;  // the screen can be read
  DesktopKind desktop = DesktopKind::X11;
  // The input helper an administrator installed is the source of the key
  // and button counts.
  bool inputHelper = false;
  // Websites: whether the browser last in front told its page's address
  // (nothing before the first browser), and whether the desktop's
  // accessibility, which browsers follow, is on.
  std::optional<bool> websitesFound;
  bool accessibility = false;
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
  // Turns the desktop's accessibility on, at the user's word; whether it is
  // on after.
  virtual QCoro::Task<bool> turnOnDesktopAccessibility() = 0;
};

}  // namespace corvantix
