#pragma once

#include "linux/desktop_entries.h"
#include "linux/desktop_session.h"
#include "linux/x11_connection.h"

#include <QString>

#include <memory>
#include <optional>

namespace corvantix::host::linux_x11 {

// What tracking needs from this display, each read from the server itself.
struct DesktopCapabilities {
  bool activeWindow = false;   // the window manager publishes _NET_ACTIVE_WINDOW
  bool inputCounting = false;  // XInput 2
  bool idleTime = false;       // the XScreenSaver extension answers
  bool screenCapture = false;  // a one-pixel read of the screen succeeds
};

// What the host asks of the X display: the active window, idle time and the
// main window's stacking state.
class X11Desktop {
 public:
  // Nothing when there is no X display.
  static std::unique_ptr<X11Desktop> open();

  // None when no window is active (or it vanished while being read). Read
  // again only when the active window, or one of its properties read here,
  // changed since the last call: the server reports such changes as events,
  // so an unchanged desktop costs no round trip.
  std::optional<ForegroundWindow> foregroundWindow();
  // Stops the property watches foregroundWindow() sets: while nobody reads
  // the foreground (tracking stopped or paused), the server's change events
  // would pile up unread on the connection. The next read watches again.
  void stopWatchingForeground();
  [[nodiscard]] bool watchingForeground() const { return rootWatched_; }
  // Seconds since the last input (XScreenSaver); nothing without the extension.
  std::optional<double> idleSeconds();
  DesktopCapabilities capabilities();
  // Above other windows and on every workspace, or back to normal.
  void setKeepAbove(std::uint32_t window, bool enabled);

 private:
  // The window manager keeps `window` above others on every workspace now.
  // Read once, then again only after the window's state or workspace
  // changed: the server tells of such changes as events.
  bool keptAbove(std::uint32_t window);
  explicit X11Desktop(std::unique_ptr<X11Connection> connection) : x_(std::move(connection)) {}
  std::optional<ForegroundWindow> readForegroundWindow();
  // Drains the events queued on the connection without waiting; true when
  // one of them may change what foregroundWindow() reads. A change of the
  // kept window's state or workspace, or an error, forgets that it is kept.
  bool foregroundChanged();
  void watchProperties(xcb_window_t window, bool watch);
  void unwatchForForeground(xcb_window_t window);
  void unwatchForKept(xcb_window_t window);

  std::unique_ptr<X11Connection> x_;
  std::optional<DesktopEntries> entries_;
  bool rootWatched_ = false;
  xcb_window_t watched_ = XCB_WINDOW_NONE;
  bool foregroundKnown_ = false;
  std::optional<ForegroundWindow> foreground_;
  // The window kept above (its changes watched), and whether it is known to
  // be kept above still.
  xcb_window_t kept_ = XCB_WINDOW_NONE;
  bool keptKnown_ = false;
};

}  // namespace corvantix::host::linux_x11
