#pragma once

#include "core/time/clock.h"

#include <chrono>
#include <optional>

namespace corvantix {

// Accumulates running time on the clock's monotonic reading, so wall-clock
// changes never shorten or lengthen a chunk.
class MonotonicStopwatch {
 public:
  explicit MonotonicStopwatch(const Clock& clock) : clock_(clock) {}

  void start() {
    if (!startedAt_) startedAt_ = clock_.monotonic();
  }
  void stop() {
    if (!startedAt_) return;
    accumulated_ += clock_.monotonic() - *startedAt_;
    startedAt_.reset();
  }
  void reset() {
    accumulated_ = {};
    if (startedAt_) startedAt_ = clock_.monotonic();
  }
  [[nodiscard]] bool isRunning() const { return startedAt_.has_value(); }
  [[nodiscard]] std::chrono::nanoseconds elapsed() const {
    return startedAt_ ? accumulated_ + (clock_.monotonic() - *startedAt_) : accumulated_;
  }
  // Whole seconds, truncated.
  [[nodiscard]] qint64 elapsedSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(elapsed()).count();
  }

 private:
  const Clock& clock_;
  std::chrono::nanoseconds accumulated_{};
  std::optional<std::chrono::nanoseconds> startedAt_;
};

}  // namespace corvantix
