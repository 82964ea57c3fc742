#pragma once

#include "input_event_counter_native.h"

#include <corvantix/input_counter_protocol.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace corvantix::host::linux_x11 {

// Key and button presses counted by corvantix-input-counter, the system
// service an administrator installs where the desktop gives applications no
// presses (Wayland). The service sees every keyboard and pointer of the seat
// and tells nothing but two counts, and only to the user of the seat's active
// session.
//
// Each read of the counts asks the service for the presses since the last
// ask, over a connection kept open. The service answers at once (it keeps the
// counts in memory), so the ask waits for its answer, but never longer than
// kPatience: a service that stops answering is dropped and asked again only
// after kRetryAfter, so it cannot hold up the program's reads. Safe to use
// from any thread: one request and its reply at a time.
class InputHelperMonitor final : public InputMonitor {
 public:
  using OnCounts = std::function<void(std::uint64_t keys, std::uint64_t buttons)>;
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kPatience{250};
  static constexpr std::chrono::seconds kRetryAfter{5};

  InputHelperMonitor(std::string socketPath, OnCounts onCounts, std::chrono::milliseconds retryAfter = kRetryAfter);
  ~InputHelperMonitor() override;
  InputHelperMonitor(const InputHelperMonitor&) = delete;
  InputHelperMonitor& operator=(const InputHelperMonitor&) = delete;

  // Connects and sets the baseline to now: presses made while stopped are
  // not counted. True even when the service cannot be reached now: the next
  // reads try again, and counting() says whether they count.
  bool start() override;
  void stop() override;
  void catchUp() override;

  // Whether the service counts this user's presses: while running, what its
  // last answer said; else what it answers now. False while it refuses this
  // user (another session is active on the seat), finds no device, or cannot
  // be reached: then the presses are unknown, not none.
  [[nodiscard]] bool countsNow();

  // Whether the service at `socketPath` takes connections (it is installed
  // and its socket listens).
  [[nodiscard]] static bool reachable(const std::string& socketPath);
  // The service's socket; CORVANTIX_INPUT_COUNTER_SOCKET in the environment
  // names another (for tests).
  [[nodiscard]] static std::string socketPath();

 private:
  // A reset on a connection of its own: the service's answer to this user.
  static std::optional<corvantix_input_counter_reply> askOnce(const std::string& socketPath);
  bool connectToService();
  void disconnect();
  // One request and its reply; nothing (and the connection dropped) when the
  // service did not answer in time or answered out of protocol.
  std::optional<corvantix_input_counter_reply> request(std::uint16_t type);
  void take(const corvantix_input_counter_reply& reply);

  std::mutex lock_;  // one request and its reply at a time; the state below
  std::string socketPath_;
  OnCounts onCounts_;
  std::chrono::milliseconds retryAfter_;
  int fd_ = -1;
  bool running_ = false;
  bool counting_ = false;
  std::uint32_t lastRefusal_ = 0;  // the reason of the last refusal, logged once
  Clock::time_point nextAttempt_{};
};

}  // namespace corvantix::host::linux_x11
