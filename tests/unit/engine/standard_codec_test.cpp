#include <corvantix/engine/standard_codec.h>

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace corvantix {
namespace {

EncodableValue nestedSample() {
  return EncodableMap{
      {"name", "Zoë ✓"},
      {"empty", ""},
      {"list", EncodableList{1, 2.5, true, false, EncodableValue(), EncodableList{EncodableMap{{"deep", "x"}}}}},
      {"map", EncodableMap{{"a", EncodableList{}}, {"b", EncodableMap{}}}},
  };
}

TEST(StandardCodecTest, RoundTripsEveryType) {
  const std::vector<EncodableValue> values = {
      EncodableValue(),
      true,
      false,
      std::int64_t{0},
      std::int64_t{-1},
      std::numeric_limits<std::int64_t>::max(),
      std::numeric_limits<std::int64_t>::min(),
      0.0,
      -0.0,
      1.5e-300,
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::infinity(),
      std::string(),
      std::string("with\0nul", 8),
      std::string(300, 'x'),  // length needs more than one size byte
      EncodableList{},
      EncodableMap{},
      nestedSample(),
  };
  for (const auto& value : values) {
    const ByteBuffer bytes = StandardCodec::encode(value);
    EXPECT_EQ(StandardCodec::decode(bytes), value) << "type index " << value.index();
  }
}

TEST(StandardCodecTest, KeepsNaN) {
  const auto decoded = StandardCodec::decode(StandardCodec::encode(std::numeric_limits<double>::quiet_NaN()));
  ASSERT_TRUE(decoded.is<double>());
  EXPECT_TRUE(std::isnan(decoded.as<double>()));
}

TEST(StandardCodecTest, RejectsMalformedBytes) {
  struct Case {
    const char* what;
    ByteBuffer bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"unknown tag", {0x09}},
      {"int64 cut short", {0x03, 1, 2, 3}},
      {"double cut short", {0x04, 0, 0}},
      {"string longer than the rest", {0x05, 0x10, 'a', 'b'}},
      {"string size never ends", {0x05, 0x80, 0x80}},
      {"size over 32 bits", {0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"list claims a billion items", {0x06, 0x80, 0x94, 0xEB, 0xDC, 0x03, 0x00}},
      {"list cut short", {0x06, 0x02, 0x00}},
      {"map key not a string", {0x07, 0x01, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0x00}},
      {"map value missing", {0x07, 0x01, 0x05, 0x01, 'k'}},
      {"trailing byte", {0x00, 0x00}},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(StandardCodec::decode(c.bytes), CodecError) << c.what;
  }
}

TEST(StandardCodecTest, RefusesNestingBeyondTheLimit) {
  ByteBuffer bytes;
  for (int i = 0; i < 100000; ++i) {
    bytes.push_back(0x06);
    bytes.push_back(0x01);
  }
  bytes.push_back(0x00);
  EXPECT_THROW(StandardCodec::decode(bytes), CodecError);

  EncodableValue ok;
  for (int i = 0; i < StandardCodec::kMaxDepth; ++i) ok = EncodableList{ok};
  EXPECT_EQ(StandardCodec::decode(StandardCodec::encode(ok)), ok);
}

// Every prefix of a valid message is truncated, and random corruption must
// either decode or be refused — never crash or read out of bounds (the
// sanitizer build and valgrind catch the latter).
TEST(StandardCodecTest, TruncatedOrCorruptedInputNeverCrashes) {
  const ByteBuffer valid = StandardCodec::encode(nestedSample());
  for (std::size_t n = 0; n < valid.size(); ++n) {
    EXPECT_THROW(StandardCodec::decode(std::span(valid.data(), n)), CodecError) << "prefix " << n;
  }
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    ByteBuffer bytes = valid;
    bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
    try {
      (void)StandardCodec::decode(bytes);
    } catch (const CodecError&) {
    }
  }
}

TEST(StandardMethodCodecTest, CallsAndRepliesRoundTrip) {
  const MethodCall call{"setOverlayWindowLevel", EncodableMap{{"enabled", true}}};
  const MethodCall decoded = StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(call));
  EXPECT_EQ(decoded.method, call.method);
  EXPECT_EQ(decoded.arguments, call.arguments);

  EXPECT_EQ(StandardMethodCodec::decodeResponse(StandardMethodCodec::encodeSuccess(nestedSample())),
            MethodResponse(nestedSample()));

  const MethodError error{"denied", std::string("no access"), EncodableList{1}};
  EXPECT_EQ(StandardMethodCodec::decodeResponse(StandardMethodCodec::encodeError(error)), MethodResponse(error));

  const MethodError noMessage{"x", std::nullopt, {}};
  EXPECT_EQ(StandardMethodCodec::decodeResponse(StandardMethodCodec::encodeError(noMessage)),
            MethodResponse(noMessage));

  EXPECT_EQ(StandardMethodCodec::decodeResponse(StandardMethodCodec::encodeNotImplemented()),
            MethodResponse(MethodNotImplemented{}));
}

TEST(StandardMethodCodecTest, RejectsMalformedEnvelopes) {
  // Method name that is not a string; missing arguments; unknown reply status;
  // error code that is not a string.
  EXPECT_THROW(StandardMethodCodec::decodeMethodCall(ByteBuffer{0x01, 0x00}), CodecError);
  EXPECT_THROW(StandardMethodCodec::decodeMethodCall(ByteBuffer{0x05, 0x01, 'm'}), CodecError);
  EXPECT_THROW(StandardMethodCodec::decodeResponse(ByteBuffer{0x02, 0x00}), CodecError);
  EXPECT_THROW(StandardMethodCodec::decodeResponse(ByteBuffer{0x01, 0x00, 0x00, 0x00}), CodecError);
  EXPECT_THROW(StandardMethodCodec::decodeResponse(ByteBuffer{0x00}), CodecError);
}

}  // namespace
}  // namespace corvantix
