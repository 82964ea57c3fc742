#pragma once

#include <corvantix/engine/encodable_value.h>

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace corvantix {

using ByteBuffer = std::vector<std::uint8_t>;

// Thrown for bytes that are not a well-formed encoding: truncated data, a
// length that claims more bytes than remain, an unknown type tag, nesting
// deeper than the decoder accepts, or trailing bytes.
class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value encoding shared by both sides of every channel.
class StandardCodec {
 public:
  // Lists and maps nested deeper than this are refused when decoding, so that
  // hostile input cannot exhaust the stack.
  static constexpr int kMaxDepth = 64;

  static ByteBuffer encode(const EncodableValue& value);
  static void encodeInto(ByteBuffer& out, const EncodableValue& value);
  static EncodableValue decode(std::span<const std::uint8_t> bytes);
};

struct MethodCall {
  std::string method;
  EncodableValue arguments;
};

struct MethodError {
  std::string code;
  std::optional<std::string> message;
  EncodableValue details;

  friend bool operator==(const MethodError&, const MethodError&) = default;
};

struct MethodNotImplemented {
  friend bool operator==(const MethodNotImplemented&, const MethodNotImplemented&) = default;
};

// What a method call came back with: a value, an error, or "no such method".
using MethodResponse = std::variant<EncodableValue, MethodError, MethodNotImplemented>;

// Calls and replies on the wire. A call is the method name followed by its
// arguments; a reply is a status byte (0 success, 1 error) followed by the
// value or by code, message and details. An empty reply means the receiver
// does not implement the method.
class StandardMethodCodec {
 public:
  static ByteBuffer encodeMethodCall(const MethodCall& call);
  static MethodCall decodeMethodCall(std::span<const std::uint8_t> bytes);

  static ByteBuffer encodeSuccess(const EncodableValue& result);
  static ByteBuffer encodeError(const MethodError& error);
  static ByteBuffer encodeNotImplemented() { return {}; }
  static MethodResponse decodeResponse(std::span<const std::uint8_t> bytes);
};

}  // namespace corvantix
