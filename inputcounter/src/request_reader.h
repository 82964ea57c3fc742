#pragma once

#include <corvantix/input_counter_protocol.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvantix::inputcounter {

// Collects a connection's bytes into whole requests, however the stream cut
// them, and judges each: a request is an ASK or a RESET with the right magic
// and version, anything else is malformed (and ends the connection).
class RequestReader {
 public:
  enum class Outcome { kNeedMore, kAsk, kReset, kMalformed };

  // Takes bytes from the front of `bytes` up to the end of the current
  // request (never more) and says what is known now.
  Outcome push(std::span<const std::byte>& bytes);

  // Bytes still missing from the current request: the most the caller should
  // read from the socket, so that nothing past one request is read early.
  std::size_t missing() const { return sizeof(request_) - size_; }
  // Whether part of a request has arrived.
  bool midRequest() const { return size_ > 0; }

 private:
  std::byte request_[sizeof(corvantix_input_counter_request)] = {};
  std::size_t size_ = 0;
};

RequestReader::Outcome judgeRequest(const corvantix_input_counter_request& request);

corvantix_input_counter_reply countsReply(std::uint64_t keys, std::uint64_t buttons, std::uint32_t status);
corvantix_input_counter_reply refusedReply(std::uint32_t reason);

}  // namespace corvantix::inputcounter
