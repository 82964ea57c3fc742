#pragma once

#include <optional>

namespace corvantix::host::linux_x11 {

// Idle seconds from a compositor that notifies instead of answering: one
// notification armed with a short timeout says "idled" once that long has
// passed without input and "resumed" at the next input. Times are seconds
// of a monotonic clock, given by the caller.
class IdleNotifications {
 public:
  explicit IdleNotifications(double timeoutSeconds) : timeout_(timeoutSeconds) {}

  // The notification is in place: readings are known from here on.
  void armed() { armed_ = true; }
  // The compositor withdrew it (or the connection broke): unknown again.
  void lost() {
    armed_ = false;
    idleSince_.reset();
  }
  // The last input was `timeout` before this event arrived. An event that
  // arrives late makes the idle time short by its delay, never negative.
  void idled(double now) { idleSince_ = now - timeout_; }
  // Input now. A resumed without an idled before it is only input.
  void resumed() { idleSince_.reset(); }

  // Nothing while no notification is armed. Otherwise the seconds since the
  // last input, or 0 while input came within the timeout.
  [[nodiscard]] std::optional<double> idleSeconds(double now) const {
    if (!armed_) return std::nullopt;
    if (!idleSince_) return 0.0;
    return now > *idleSince_ ? now - *idleSince_ : 0.0;
  }

 private:
  double timeout_;
  bool armed_ = false;
  std::optional<double> idleSince_;
};

}  // namespace corvantix::host::linux_x11
