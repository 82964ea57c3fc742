#include "logind_seat.h"

#include "log.h"

#include <systemd/sd-bus.h>

#include <sys/epoll.h>

#include <cstring>
#include <string_view>

namespace corvantix::inputcounter {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kSeatPath = "/org/freedesktop/login1/seat/seat0";
constexpr const char* kSeatInterface = "org.freedesktop.login1.Seat";
constexpr const char* kSessionInterface = "org.freedesktop.login1.Session";
// A request waits this long at most for logind.
constexpr std::uint64_t kCallTimeoutUsec = 2'000'000;

// An sd_bus_error freed on every path.
struct BusError {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ~BusError() { sd_bus_error_free(&error); }
  std::string describe(int r) const {
    return error.message != nullptr ? std::string(error.message) : std::string(std::strerror(-r));
  }
};

struct Reply {
  sd_bus_message* message = nullptr;
  ~Reply() { sd_bus_message_unref(message); }
};

// Whether a PropertiesChanged of the seat names ActiveSession, as changed
// or as invalidated. A message it cannot read counts as a change.
bool namesActiveSession(sd_bus_message* message) {
  const char* interface = nullptr;
  if (sd_bus_message_read(message, "s", &interface) < 0) return true;
  if (std::string_view(interface) != kSeatInterface) return false;
  if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{sv}") < 0) return true;
  for (;;) {
    const int entered = sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sv");
    if (entered < 0) return true;
    if (entered == 0) break;
    const char* name = nullptr;
    if (sd_bus_message_read(message, "s", &name) < 0) return true;
    if (std::string_view(name) == "ActiveSession") return true;
    if (sd_bus_message_skip(message, "v") < 0 || sd_bus_message_exit_container(message) < 0) return true;
  }
  if (sd_bus_message_exit_container(message) < 0) return true;
  if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "s") < 0) return true;
  for (;;) {
    const char* name = nullptr;
    const int read = sd_bus_message_read(message, "s", &name);
    if (read < 0) return true;
    if (read == 0) break;
    if (std::string_view(name) == "ActiveSession") return true;
  }
  return false;
}

}  // namespace

LogindSeat::LogindSeat(EventLoop& loop, std::string busAddress, std::function<void()> seatChanged)
    : loop_(loop), busAddress_(std::move(busAddress)), seatChanged_(std::move(seatChanged)) {
  connect(true);
}

LogindSeat::~LogindSeat() { disconnect(); }

bool LogindSeat::connect(bool atStart) {
  if (bus_ != nullptr) return true;
  sd_bus* bus = nullptr;
  int r;
  if (busAddress_.empty()) {
    r = sd_bus_open_system(&bus);
  } else {
    r = sd_bus_new(&bus);
    if (r >= 0) r = sd_bus_set_address(bus, busAddress_.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0) r = sd_bus_start(bus);
  }
  if (r >= 0) r = sd_bus_set_method_call_timeout(bus, kCallTimeoutUsec);
  if (r >= 0) {
    r = sd_bus_match_signal(bus, &match_, kLogind, kSeatPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                            &LogindSeat::onPropertiesChanged, this);
  }
  if (r < 0) {
    logLine(LogLevel::kWarning, std::string("cannot reach logind on the system bus: ") + std::strerror(-r));
    sd_bus_flush_close_unref(bus);
    match_ = nullptr;
    return false;
  }
  bus_ = bus;
  fd_ = sd_bus_get_fd(bus_);
  loop_.add(fd_, EPOLLIN, [this](std::uint32_t) { processPending(); });
  // Switches made while there was no connection went unseen.
  if (!atStart) seatChanged_();
  return true;
}

void LogindSeat::disconnect() {
  if (bus_ == nullptr) return;
  loop_.remove(fd_);
  fd_ = -1;
  match_ = sd_bus_slot_unref(match_);
  bus_ = sd_bus_flush_close_unref(bus_);
}

void LogindSeat::processPending() {
  if (bus_ == nullptr) return;
  int r;
  do {
    r = sd_bus_process(bus_, nullptr);
  } while (r > 0 && bus_ != nullptr);
  if (bus_ != nullptr && (r < 0 || !sd_bus_is_open(bus_))) {
    logLine(LogLevel::kWarning, "lost the system bus; will connect again at the next request");
    disconnect();
    seatChanged_();
  }
}

int LogindSeat::onPropertiesChanged(sd_bus_message* message, void* self, sd_bus_error*) {
  if (namesActiveSession(message)) static_cast<LogindSeat*>(self)->seatChanged_();
  return 0;
}

SeatOwner LogindSeat::owner() {
  if (!connect()) return {};
  SeatOwner owner;
  {
    BusError error;
    Reply reply;
    int r = sd_bus_get_property(bus_, kLogind, kSeatPath, kSeatInterface, "ActiveSession", &error.error, &reply.message,
                                "(so)");
    const char* sessionId = nullptr;
    const char* sessionPath = nullptr;
    if (r >= 0) r = sd_bus_message_read(reply.message, "(so)", &sessionId, &sessionPath);
    if (r < 0) {
      logLine(LogLevel::kWarning, "cannot read seat0's active session: " + error.describe(r));
    } else if (sessionId[0] == '\0' || std::string_view(sessionPath) == "/") {
      owner.state = SeatOwner::State::kNoSession;
    } else {
      const std::string session(sessionPath);
      BusError userError;
      Reply userReply;
      uint32_t uid = 0;
      const char* userPath = nullptr;
      r = sd_bus_get_property(bus_, kLogind, session.c_str(), kSessionInterface, "User", &userError.error,
                              &userReply.message, "(uo)");
      if (r >= 0) r = sd_bus_message_read(userReply.message, "(uo)", &uid, &userPath);
      int active = 0;
      if (r >= 0)
        r = sd_bus_get_property_trivial(bus_, kLogind, session.c_str(), kSessionInterface, "Active", &userError.error,
                                        'b', &active);
      if (r < 0) {
        logLine(LogLevel::kWarning, "cannot read the active session's user: " + userError.describe(r));
      } else if (!active) {
        owner.state = SeatOwner::State::kNoSession;
      } else {
        owner.state = SeatOwner::State::kUser;
        owner.uid = static_cast<uid_t>(uid);
      }
    }
  }
  // Seat changes that came in while the answers were awaited.
  processPending();
  if (bus_ == nullptr) return {};
  return owner;
}

}  // namespace corvantix::inputcounter
