#pragma once

#include "active_seat.h"
#include "event_loop.h"

#include <systemd/sd-bus.h>

#include <functional>
#include <string>

namespace corvantix::inputcounter {

// seat0 as logind tells it on the system bus (org.freedesktop.login1):
// owner() reads the seat's ActiveSession, then that session's User and
// Active, with one short-timeout call each.
//
// It also follows the seat's PropertiesChanged signal and calls
// `seatChanged` when ActiveSession changes, so that presses made while
// another session was active can be kept from the next user (CountBook).
// The signals that arrived while owner() waited for its answers are handled
// before owner() returns: logind sends the change before any later answer,
// so the caller learns of every switch before it answers a request.
//
// The connection is made at once and, after it breaks or when the bus was
// not there yet, again at the next request; such a later connection counts
// as a change of seat (switches may have been missed meanwhile).
class LogindSeat final : public ActiveSeat {
 public:
  // `busAddress` empty: the system bus (DBUS_SYSTEM_BUS_ADDRESS, if set,
  // names it).
  LogindSeat(EventLoop& loop, std::string busAddress, std::function<void()> seatChanged);
  ~LogindSeat() override;
  LogindSeat(const LogindSeat&) = delete;
  LogindSeat& operator=(const LogindSeat&) = delete;

  SeatOwner owner() override;

 private:
  // `atStart`: no reader can have been answered yet, so nothing was missed.
  bool connect(bool atStart = false);
  void disconnect();
  void processPending();
  static int onPropertiesChanged(sd_bus_message* message, void* self, sd_bus_error* error);

  EventLoop& loop_;
  std::string busAddress_;
  std::function<void()> seatChanged_;
  sd_bus* bus_ = nullptr;
  sd_bus_slot* match_ = nullptr;
  int fd_ = -1;
};

}  // namespace corvantix::inputcounter
