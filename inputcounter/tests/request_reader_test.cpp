// Which byte strings are requests, however the stream delivers them.

#include "request_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

namespace corvantix::inputcounter {
namespace {

using Outcome = RequestReader::Outcome;

std::vector<std::byte> bytesOf(const corvantix_input_counter_request& request) {
  const auto bytes = std::as_bytes(std::span(&request, 1));
  return {bytes.begin(), bytes.end()};
}

TEST(RequestReaderTest, OnlyAskAndResetOfThisVersionAreRequests) {
  struct Case {
    const char* name;
    corvantix_input_counter_request request;
    Outcome outcome;
  };
  constexpr std::uint32_t magic = CORVANTIX_INPUT_COUNTER_MAGIC;
  constexpr std::uint16_t version = CORVANTIX_INPUT_COUNTER_VERSION;
  const Case cases[] = {
      {"ask", {magic, version, CORVANTIX_INPUT_COUNTER_ASK}, Outcome::kAsk},
      {"reset", {magic, version, CORVANTIX_INPUT_COUNTER_RESET}, Outcome::kReset},
      {"no magic", {0, version, CORVANTIX_INPUT_COUNTER_ASK}, Outcome::kMalformed},
      {"magic in the other byte order",
       {__builtin_bswap32(magic), version, CORVANTIX_INPUT_COUNTER_ASK},
       Outcome::kMalformed},
      {"version 0", {magic, 0, CORVANTIX_INPUT_COUNTER_ASK}, Outcome::kMalformed},
      {"a later version", {magic, version + 1, CORVANTIX_INPUT_COUNTER_ASK}, Outcome::kMalformed},
      {"type 0", {magic, version, 0}, Outcome::kMalformed},
      {"a reply's type number past the requests", {magic, version, 3}, Outcome::kMalformed},
      {"type 0xffff", {magic, version, 0xffff}, Outcome::kMalformed},
  };
  for (const Case& c : cases) {
    RequestReader reader;
    const auto bytes = bytesOf(c.request);
    std::span<const std::byte> input(bytes);
    EXPECT_EQ(reader.push(input), c.outcome) << c.name;
    EXPECT_TRUE(input.empty()) << c.name;
  }
}

TEST(RequestReaderTest, TakesOneRequestAtATimeHoweverTheBytesArrive) {
  std::vector<std::byte> stream =
      bytesOf({CORVANTIX_INPUT_COUNTER_MAGIC, CORVANTIX_INPUT_COUNTER_VERSION, CORVANTIX_INPUT_COUNTER_ASK});
  const auto reset =
      bytesOf({CORVANTIX_INPUT_COUNTER_MAGIC, CORVANTIX_INPUT_COUNTER_VERSION, CORVANTIX_INPUT_COUNTER_RESET});
  stream.insert(stream.end(), reset.begin(), reset.end());

  RequestReader oneByteAtATime;
  std::vector<Outcome> outcomes;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    EXPECT_EQ(oneByteAtATime.missing(), sizeof(corvantix_input_counter_request) - i % 8);
    std::span<const std::byte> input(&stream[i], 1);
    const Outcome outcome = oneByteAtATime.push(input);
    if (outcome != Outcome::kNeedMore) outcomes.push_back(outcome);
    EXPECT_EQ(oneByteAtATime.midRequest(), (i + 1) % 8 != 0);
  }
  EXPECT_EQ(outcomes, (std::vector<Outcome>{Outcome::kAsk, Outcome::kReset}));

  // Given both at once, it stops at the end of the first.
  RequestReader whole;
  std::span<const std::byte> input(stream);
  EXPECT_EQ(whole.push(input), Outcome::kAsk);
  EXPECT_EQ(input.size(), sizeof(corvantix_input_counter_request));
  EXPECT_EQ(whole.push(input), Outcome::kReset);
}

}  // namespace
}  // namespace corvantix::inputcounter
