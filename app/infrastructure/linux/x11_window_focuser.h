#pragma once

#include "infrastructure/single_instance_guard.h"

namespace corvantix {

// Finds the top-level window whose _NET_WM_PID is the given process and asks
// the window manager to activate it (_NET_ACTIVE_WINDOW). Does nothing when
// there is no X display or no such window.
class X11WindowFocuser final : public WindowFocuser {
 public:
  void focusWindowOfProcess(qint64 pid) override;
};

}  // namespace corvantix
