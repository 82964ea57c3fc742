#pragma once

#include <sys/types.h>

namespace corvantix::inputcounter {

// Who owns the active session of the seat, as the login manager says now.
struct SeatOwner {
  enum class State {
    kUser,       // `uid` owns the active session
    kNoSession,  // the seat has no active session (the greeter, a switch in progress)
    kUnknown,    // the login manager could not be asked
  };
  State state = State::kUnknown;
  uid_t uid = static_cast<uid_t>(-1);
};

// The one seat the service counts for, "seat0": every input device is
// counted into it (machines with more than one seat are not told apart).
class ActiveSeat {
 public:
  virtual ~ActiveSeat() = default;
  // Asked anew for every request, so that a switch of session takes effect
  // at the next request.
  virtual SeatOwner owner() = 0;
};

}  // namespace corvantix::inputcounter
