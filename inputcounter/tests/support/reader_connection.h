#pragma once

#include <corvantix/input_counter_protocol.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvantix::inputcounter::testing {

// One reader's connection to the service, as the tests drive it: raw bytes
// out, whatever comes back in, and the checks every reply must pass.
class ReaderConnection {
 public:
  struct Received {
    std::vector<std::byte> bytes;  // what arrived, at most one reply's worth
    bool closed = false;           // the service closed the connection
    bool morePending = false;      // bytes beyond one reply were waiting
  };

  virtual ~ReaderConnection() = default;
  virtual void send(std::span<const std::byte> bytes) = 0;
  // Reads one reply's worth (or until the service closes, or five seconds pass).
  virtual Received receive() = 0;

  void sendRequest(std::uint16_t type, std::uint32_t magic = CORVANTIX_INPUT_COUNTER_MAGIC,
                   std::uint16_t version = CORVANTIX_INPUT_COUNTER_VERSION);
  // A request and its reply, which must be one well-formed reply and nothing
  // more (checked with gtest; the reply is zeroed when it is not).
  corvantix_input_counter_reply ask();
  corvantix_input_counter_reply reset();
  corvantix_input_counter_reply exchange(std::uint16_t type);
};

// Exactly one reply of the documented size, with the magic and version, a
// known type, and nothing in the fields its type leaves unused: counts
// travel only in COUNTS, and a REFUSED carries its reason alone.
::testing::AssertionResult isOneWellFormedReply(const ReaderConnection::Received& received,
                                                corvantix_input_counter_reply& reply);

// A client in this process, as the user the test runs as.
class LocalReader final : public ReaderConnection {
 public:
  explicit LocalReader(const std::string& socketPath);
  ~LocalReader() override;
  LocalReader(const LocalReader&) = delete;
  LocalReader& operator=(const LocalReader&) = delete;

  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void send(std::span<const std::byte> bytes) override;
  Received receive() override;

 private:
  int fd_ = -1;
};

}  // namespace corvantix::inputcounter::testing
