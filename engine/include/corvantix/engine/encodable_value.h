#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace corvantix {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<std::string, EncodableValue>;

// One value of the standard method encoding: null, bool, 64-bit integer,
// double, UTF-8 string, list, or string-keyed map.
class EncodableValue
    : public std::variant<std::monostate, bool, std::int64_t, double, std::string, EncodableList, EncodableMap> {
 public:
  using Variant = std::variant<std::monostate, bool, std::int64_t, double, std::string, EncodableList, EncodableMap>;
  using Variant::Variant;

  EncodableValue() = default;
  // Without these, a string literal would pick the bool alternative and an
  // int would be ambiguous.
  EncodableValue(const char* text) : Variant(std::string(text)) {}
  EncodableValue(int value) : Variant(static_cast<std::int64_t>(value)) {}

  [[nodiscard]] bool isNull() const { return std::holds_alternative<std::monostate>(*this); }

  template <typename T>
  [[nodiscard]] bool is() const {
    return std::holds_alternative<T>(*this);
  }
  template <typename T>
  [[nodiscard]] const T& as() const {
    return std::get<T>(*this);
  }

  friend bool operator==(const EncodableValue& a, const EncodableValue& b) {
    return static_cast<const Variant&>(a) == static_cast<const Variant&>(b);
  }
};

}  // namespace corvantix
