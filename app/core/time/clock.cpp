#include "core/time/clock.h"

#include <ctime>

namespace corvantix {

std::chrono::nanoseconds SystemClock::sinceBoot() const {
#ifdef CLOCK_BOOTTIME
  timespec now{};
  if (::clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  }
#endif
  // Without a clock that counts sleep, the wall clock stands in (a clock
  // step then looks like a suspension).
  return std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch());
}

}  // namespace corvantix
