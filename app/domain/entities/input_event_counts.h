#pragma once

#include <cstdint>

namespace corvantix {

// Key presses and mouse button presses; never negative.
struct InputEventCounts {
  std::int64_t keyboard = 0;
  std::int64_t mouse = 0;

  static constexpr InputEventCounts zero() { return {0, 0}; }
  friend bool operator==(const InputEventCounts&, const InputEventCounts&) = default;
};

}  // namespace corvantix
