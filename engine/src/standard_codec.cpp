#include <corvantix/engine/standard_codec.h>

#include <bit>
#include <cstring>

namespace corvantix {
namespace {

enum Tag : std::uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt64 = 3,
  kDouble = 4,
  kString = 5,
  kList = 6,
  kMap = 7,
};

void writeFixed64(ByteBuffer& out, std::uint64_t bits) {
  for (int i = 0; i < 8; ++i) {
    out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
}

// Sizes are unsigned LEB128, at most 32 bits.
void writeSize(ByteBuffer& out, std::size_t size) {
  if (size > 0xFFFFFFFFu) {
    throw CodecError("value too large to encode");
  }
  auto v = static_cast<std::uint32_t>(size);
  do {
    std::uint8_t byte = v & 0x7F;
    v >>= 7;
    if (v != 0) byte |= 0x80;
    out.push_back(byte);
  } while (v != 0);
}

void writeString(ByteBuffer& out, const std::string& s) {
  writeSize(out, s.size());
  out.insert(out.end(), s.begin(), s.end());
}

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  [[nodiscard]] std::size_t remaining() const { return bytes_.size() - pos_; }
  [[nodiscard]] bool atEnd() const { return pos_ == bytes_.size(); }

  std::uint8_t byte() {
    need(1);
    return bytes_[pos_++];
  }

  std::uint64_t fixed64() {
    need(8);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
      bits |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
    }
    pos_ += 8;
    return bits;
  }

  std::size_t size() {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const std::uint8_t b = byte();
      if (shift == 28 && (b & 0x70) != 0) {
        throw CodecError("size does not fit in 32 bits");
      }
      result |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) {
        return result;
      }
    }
    throw CodecError("size does not fit in 32 bits");
  }

  std::string string() {
    const std::size_t n = size();
    need(n);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return s;
  }

  EncodableValue value(int depth) {
    if (depth > StandardCodec::kMaxDepth) {
      throw CodecError("nesting too deep");
    }
    switch (byte()) {
      case kNull:
        return {};
      case kTrue:
        return true;
      case kFalse:
        return false;
      case kInt64:
        return static_cast<std::int64_t>(fixed64());
      case kDouble:
        return std::bit_cast<double>(fixed64());
      case kString:
        return string();
      case kList: {
        const std::size_t n = size();
        // Every element takes at least one byte: a count larger than what is
        // left is a lie, and reserving for it would be a memory bomb.
        need(n);
        EncodableList list;
        list.reserve(n);
        for (std::size_t i = 0; i < n; ++i) list.push_back(value(depth + 1));
        return list;
      }
      case kMap: {
        const std::size_t n = size();
        need(n);  // at least two bytes per entry, one is a cheap lower bound
        EncodableMap map;
        for (std::size_t i = 0; i < n; ++i) {
          if (byte() != kString) {
            throw CodecError("map key is not a string");
          }
          std::string key = string();
          map.insert_or_assign(std::move(key), value(depth + 1));
        }
        return map;
      }
      default:
        throw CodecError("unknown type tag");
    }
  }

 private:
  void need(std::size_t n) const {
    if (n > remaining()) {
      throw CodecError("truncated message");
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

void StandardCodec::encodeInto(ByteBuffer& out, const EncodableValue& value) {
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out.push_back(kNull);
        } else if constexpr (std::is_same_v<T, bool>) {
          out.push_back(v ? kTrue : kFalse);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          out.push_back(kInt64);
          writeFixed64(out, static_cast<std::uint64_t>(v));
        } else if constexpr (std::is_same_v<T, double>) {
          out.push_back(kDouble);
          writeFixed64(out, std::bit_cast<std::uint64_t>(v));
        } else if constexpr (std::is_same_v<T, std::string>) {
          out.push_back(kString);
          writeString(out, v);
        } else if constexpr (std::is_same_v<T, EncodableList>) {
          out.push_back(kList);
          writeSize(out, v.size());
          for (const auto& item : v) encodeInto(out, item);
        } else if constexpr (std::is_same_v<T, EncodableMap>) {
          out.push_back(kMap);
          writeSize(out, v.size());
          for (const auto& [key, item] : v) {
            out.push_back(kString);
            writeString(out, key);
            encodeInto(out, item);
          }
        }
      },
      static_cast<const EncodableValue::Variant&>(value));
}

ByteBuffer StandardCodec::encode(const EncodableValue& value) {
  ByteBuffer out;
  encodeInto(out, value);
  return out;
}

EncodableValue StandardCodec::decode(std::span<const std::uint8_t> bytes) {
  Reader reader(bytes);
  EncodableValue value = reader.value(0);
  if (!reader.atEnd()) {
    throw CodecError("trailing bytes after value");
  }
  return value;
}

ByteBuffer StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
  ByteBuffer out;
  StandardCodec::encodeInto(out, EncodableValue(call.method));
  StandardCodec::encodeInto(out, call.arguments);
  return out;
}

MethodCall StandardMethodCodec::decodeMethodCall(std::span<const std::uint8_t> bytes) {
  Reader reader(bytes);
  EncodableValue name = reader.value(0);
  if (!name.is<std::string>()) {
    throw CodecError("method name is not a string");
  }
  EncodableValue args = reader.value(0);
  if (!reader.atEnd()) {
    throw CodecError("trailing bytes after method call");
  }
  return {name.as<std::string>(), std::move(args)};
}

ByteBuffer StandardMethodCodec::encodeSuccess(const EncodableValue& result) {
  ByteBuffer out{0};
  StandardCodec::encodeInto(out, result);
  return out;
}

ByteBuffer StandardMethodCodec::encodeError(const MethodError& error) {
  ByteBuffer out{1};
  StandardCodec::encodeInto(out, EncodableValue(error.code));
  StandardCodec::encodeInto(out, error.message ? EncodableValue(*error.message) : EncodableValue());
  StandardCodec::encodeInto(out, error.details);
  return out;
}

MethodResponse StandardMethodCodec::decodeResponse(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    return MethodNotImplemented{};
  }
  Reader reader(bytes);
  const std::uint8_t status = reader.byte();
  if (status == 0) {
    EncodableValue value = reader.value(0);
    if (!reader.atEnd()) throw CodecError("trailing bytes after reply");
    return value;
  }
  if (status != 1) {
    throw CodecError("unknown reply status");
  }
  EncodableValue code = reader.value(0);
  EncodableValue message = reader.value(0);
  EncodableValue details = reader.value(0);
  if (!reader.atEnd()) throw CodecError("trailing bytes after reply");
  if (!code.is<std::string>() || !(message.isNull() || message.is<std::string>())) {
    throw CodecError("malformed error reply");
  }
  MethodError error{code.as<std::string>(), std::nullopt, std::move(details)};
  if (!message.isNull()) error.message = message.as<std::string>();
  return error;
}

}  // namespace corvantix
