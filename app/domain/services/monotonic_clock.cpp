#include "domain/services/monotonic_clock.h"

namespace corvantix {

QCoro::Task<double> monotonicSecondsOf(const Clock& clock) {
  co_return std::chrono::duration<double>(clock.monotonic()).count();
}

QCoro::Task<> MonotonicClock::reset() { last_ = co_await source_(); }

QCoro::Task<bool> MonotonicClock::shouldProcessTick() {
  const double reading = co_await source_();
  if (last_ && reading - *last_ < kMinimumGapSeconds) co_return false;
  last_ = reading;
  co_return true;
}

}  // namespace corvantix
