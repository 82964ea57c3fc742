#pragma once

#include "fake_input.h"

#include <sys/types.h>

#include <string>

struct sd_bus;

namespace corvantix::inputcounter::testing {

// A private system bus (its own dbus-daemon, reachable by every uid) with a
// stand-in logind on it: python3-dbusmock's logind template, driven through
// its D-Bus mock interface. The seat's sessions change as the test says; the
// stand-in answers as logind does, over the bus, in its own time.
class LogindBus {
 public:
  // Throws std::runtime_error when the daemon or the stand-in cannot start.
  LogindBus();
  ~LogindBus();
  LogindBus(const LogindBus&) = delete;
  LogindBus& operator=(const LogindBus&) = delete;

  // The value for DBUS_SYSTEM_BUS_ADDRESS.
  const std::string& address() const { return address_; }

  // Adds seat0 with no session.
  void addSeat();
  // Adds session `id` of `uid` on seat0 and makes it the seat's active one.
  void addActiveSession(const std::string& id, uid_t uid, const std::string& userName);
  // Makes the existing session `id` the seat's active one ("" for none).
  void activate(const std::string& id);

  // Stops the stand-in (logind gone), or starts a fresh one.
  void stopLogind();
  void startLogind();

 private:
  void call(const char* member, const char* signature, ...);
  bool logindOnBus();

  TempDir dir_;
  std::string address_;
  pid_t daemon_ = -1;
  pid_t logind_ = -1;
  sd_bus* bus_ = nullptr;
};

}  // namespace corvantix::inputcounter::testing
