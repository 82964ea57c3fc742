#pragma once

#include <QtGlobal>

namespace corvantix {

// A Wayland session: no X server sees the whole desktop there, even where
// Xwayland gives this program's window an X display. Without a session type
// (started outside a login session), a compositor in the environment makes
// it one.
[[nodiscard]] inline bool isWaylandSession() {
  const QString type = qEnvironmentVariable("XDG_SESSION_TYPE").toLower();
  if (type == QLatin1String("wayland")) return true;
  if (type == QLatin1String("x11")) return false;
  return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace corvantix
