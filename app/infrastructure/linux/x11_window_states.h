#pragma once

#include <cstdint>

namespace corvantix {

// EWMH window states on the application's own X connection. On a mapped
// window the change goes through the window manager (a _NET_WM_STATE client
// message); on an unmapped one the property is written for it to read at map
// time. Does nothing when the application does not run on X11.
class X11WindowStates {
 public:
  static bool available();
  static void setAbove(std::uint32_t window, bool mapped, bool on);
  static void setSkipTaskbar(std::uint32_t window, bool mapped, bool on);
};

}  // namespace corvantix
