#pragma once

namespace corvantix {

// Whether the user is at work by attendance (clocked in, not on a break):
// screenshot uploads run only then.
class AttendanceWorkState {
 public:
  virtual ~AttendanceWorkState() = default;
  [[nodiscard]] virtual bool isWorking() const = 0;
  virtual void setWorking(bool working) = 0;
  // Forgets the working flag and the session's time-tracking id.
  virtual void resetForClockOut() = 0;
};

}  // namespace corvantix
