// The host and the app speak through the method codec over a socket; a
// message from the other side is read by these three decoders.

#include <corvantix/engine/standard_codec.h>

#include <cstdint>
#include <span>

using corvantix::CodecError;
using corvantix::StandardCodec;
using corvantix::StandardMethodCodec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    const auto value = StandardCodec::decode(bytes);
    // What was read is written in one way, and that is read back as itself.
    const auto written = StandardCodec::encode(value);
    if (StandardCodec::encode(StandardCodec::decode(written)) != written) __builtin_trap();
  } catch (const CodecError&) {
  }
  try {
    (void)StandardMethodCodec::decodeMethodCall(bytes);
  } catch (const CodecError&) {
  }
  try {
    (void)StandardMethodCodec::decodeResponse(bytes);
  } catch (const CodecError&) {
  }
  return 0;
}
