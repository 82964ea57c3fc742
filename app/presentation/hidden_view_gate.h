#pragma once

namespace corvantix {

// Holds back a screen's frequent change signal while the screen is hidden:
// a hidden item whose text changes still makes the window draw a frame, so
// two tabs ticking at different moments drew two frames a second.
class HiddenViewGate {
 public:
  // True when a change may be announced now; else it is remembered.
  bool pass() {
    if (shown_) return true;
    held_ = true;
    return false;
  }
  // True when the screen is shown again and a change was held back.
  bool setShown(bool shown) {
    shown_ = shown;
    const bool flush = shown && held_;
    if (shown) held_ = false;
    return flush;
  }
  [[nodiscard]] bool shown() const { return shown_; }

 private:
  bool shown_ = true;
  bool held_ = false;
};

}  // namespace corvantix
