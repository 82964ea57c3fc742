// Fuzz target for the service's request reader: whatever a local process
// writes to the socket reaches it, cut however the stream cuts it. The first
// byte of an input chooses how the rest is cut into reads; the reader must
// take exactly one request's bytes per decision, judge each request the same
// whichever way it was cut, and stop at the first malformed one (the service
// closes that connection).

#include "request_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

using corvantix::inputcounter::judgeRequest;
using corvantix::inputcounter::RequestReader;

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "request reader: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t readSize = data[0] % (2 * sizeof(corvantix_input_counter_request)) + 1;
  const auto stream = std::as_bytes(std::span(data + 1, size - 1));

  RequestReader reader;
  std::size_t consumed = 0;
  while (consumed < stream.size()) {
    // As the service reads: never more than the reader says it is missing.
    const std::size_t want = std::min({readSize, reader.missing(), stream.size() - consumed});
    check(want > 0, "asked for no bytes mid-stream");
    std::span<const std::byte> piece = stream.subspan(consumed, want);
    const RequestReader::Outcome outcome = reader.push(piece);
    check(piece.empty(), "left bytes of a read it asked for");
    consumed += want;
    if (outcome == RequestReader::Outcome::kNeedMore) {
      check(reader.midRequest(), "waits for more with nothing held");
      continue;
    }
    check(consumed % sizeof(corvantix_input_counter_request) == 0, "decided between request boundaries");
    check(!reader.midRequest(), "kept bytes of a request it decided");
    corvantix_input_counter_request request;
    std::memcpy(&request, stream.data() + consumed - sizeof(request), sizeof(request));
    check(judgeRequest(request) == outcome, "judged a request differently when cut into pieces");
    if (outcome == RequestReader::Outcome::kMalformed) {
      check(request.magic != CORVANTIX_INPUT_COUNTER_MAGIC || request.version != CORVANTIX_INPUT_COUNTER_VERSION ||
                (request.type != CORVANTIX_INPUT_COUNTER_ASK && request.type != CORVANTIX_INPUT_COUNTER_RESET),
            "refused a well-formed request");
      break;
    }
    check(request.magic == CORVANTIX_INPUT_COUNTER_MAGIC && request.version == CORVANTIX_INPUT_COUNTER_VERSION,
          "accepted a request of another magic or version");
    check((outcome == RequestReader::Outcome::kAsk) == (request.type == CORVANTIX_INPUT_COUNTER_ASK),
          "took one request type for another");
  }
  return 0;
}
