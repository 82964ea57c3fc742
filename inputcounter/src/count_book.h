#pragma once

#include "press_tally.h"

#include <cstdint>
#include <functional>

namespace corvantix::inputcounter {

// The two counters and what each connection has already been given.
//
// Nothing finer than a second leaves: readers see the counts as they stood
// at the start of the current second of a monotonic clock, so asking again
// within a second shows nothing new, and the presses of any span shorter
// than a second cannot be told apart. Baselines (a connection's start, a
// RESET) are taken from that same per-second snapshot.
//
// When the seat changes hands, the presses up to the end of that second
// belong to nobody who may ask: every baseline is raised to the snapshot at
// the end of that second, so a user never receives presses made while
// another session was active — not even by switching away and back between
// two asks. While that second is still running, answers are zero.
class CountBook {
 public:
  // Whole seconds of a monotonic clock.
  using SecondsClock = std::function<std::int64_t()>;

  struct Baseline {
    PressTally seen;
    std::uint64_t seatEpoch = 0;
  };

  struct Reading {
    std::uint64_t keys = 0;
    std::uint64_t buttons = 0;
    bool eventsLost = false;  // a device lost events since the baseline
    bool restarted = false;   // the seat changed hands since the baseline
    bool operator==(const Reading&) const = default;
  };

  explicit CountBook(SecondsClock clock);

  // Presses from the devices, as their reports complete.
  void add(const PressTally& committed);
  // The active session of the seat changed.
  void seatChanged();

  // A new connection's baseline.
  Baseline open();
  // The presses since `baseline`; moves it to now.
  Reading take(Baseline& baseline);
  // Moves `baseline` to now without giving anything.
  void reset(Baseline& baseline);

  // Everything counted so far, seen by nobody yet maybe (for tests and logs).
  PressTally total() const { return live_; }

 private:
  void publish();

  SecondsClock clock_;
  PressTally live_;
  PressTally visible_;  // live_ as it stood when second_ began
  std::int64_t second_;
  PressTally floor_;  // no baseline lies below this
  bool floorPending_ = false;
  std::uint64_t seatEpoch_ = 0;
};

}  // namespace corvantix::inputcounter
