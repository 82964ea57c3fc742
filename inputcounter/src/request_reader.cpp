#include "request_reader.h"

#include <algorithm>
#include <cstring>

namespace corvantix::inputcounter {

RequestReader::Outcome RequestReader::push(std::span<const std::byte>& bytes) {
  const std::size_t take = std::min(missing(), bytes.size());
  if (take > 0) std::memcpy(request_ + size_, bytes.data(), take);
  size_ += take;
  bytes = bytes.subspan(take);
  if (size_ < sizeof(request_)) return Outcome::kNeedMore;
  size_ = 0;
  corvantix_input_counter_request request;
  std::memcpy(&request, request_, sizeof(request));
  return judgeRequest(request);
}

RequestReader::Outcome judgeRequest(const corvantix_input_counter_request& request) {
  if (request.magic != CORVANTIX_INPUT_COUNTER_MAGIC || request.version != CORVANTIX_INPUT_COUNTER_VERSION) {
    return RequestReader::Outcome::kMalformed;
  }
  switch (request.type) {
    case CORVANTIX_INPUT_COUNTER_ASK:
      return RequestReader::Outcome::kAsk;
    case CORVANTIX_INPUT_COUNTER_RESET:
      return RequestReader::Outcome::kReset;
    default:
      return RequestReader::Outcome::kMalformed;
  }
}

corvantix_input_counter_reply countsReply(std::uint64_t keys, std::uint64_t buttons, std::uint32_t status) {
  corvantix_input_counter_reply reply{};
  reply.magic = CORVANTIX_INPUT_COUNTER_MAGIC;
  reply.version = CORVANTIX_INPUT_COUNTER_VERSION;
  reply.type = CORVANTIX_INPUT_COUNTER_COUNTS;
  reply.status = status;
  reply.keys = keys;
  reply.buttons = buttons;
  return reply;
}

corvantix_input_counter_reply refusedReply(std::uint32_t reason) {
  corvantix_input_counter_reply reply{};
  reply.magic = CORVANTIX_INPUT_COUNTER_MAGIC;
  reply.version = CORVANTIX_INPUT_COUNTER_VERSION;
  reply.type = CORVANTIX_INPUT_COUNTER_REFUSED;
  reply.reason = reason;
  return reply;
}

}  // namespace corvantix::inputcounter
