#pragma once

#include "core/time/clock.h"
#include "domain/sensors/activity_sensors.h"

#include <optional>

namespace corvantix {

// A source of `clock`'s monotonic time in seconds.
QCoro::Task<double> monotonicSecondsOf(const Clock& clock);

// Drops timer ticks that arrive too close to the last processed one (timers
// bunch up after a stall), measured on a monotonic seconds source.
class MonotonicClock {
 public:
  static constexpr double kMinimumGapSeconds = 0.85;

  explicit MonotonicClock(MonotonicSecondsSource source) : source_(std::move(source)) {}

  QCoro::Task<> reset();
  // True (and remembered) when at least 0.85 s passed since the last
  // accepted reading; a refused reading is not remembered.
  QCoro::Task<bool> shouldProcessTick();

 private:
  MonotonicSecondsSource source_;
  std::optional<double> last_;
};

}  // namespace corvantix
