#pragma once

#include <cstdint>

namespace corvantix::inputcounter {

// Presses, and how many times events were lost, over some stretch of time.
struct PressTally {
  std::uint64_t keys = 0;
  std::uint64_t buttons = 0;
  std::uint64_t losses = 0;

  PressTally& operator+=(const PressTally& other) {
    keys += other.keys;
    buttons += other.buttons;
    losses += other.losses;
    return *this;
  }
  bool operator==(const PressTally&) const = default;
};

}  // namespace corvantix::inputcounter
