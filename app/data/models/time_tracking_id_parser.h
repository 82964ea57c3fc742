#pragma once

#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <optional>

namespace corvantix {

// Finds the time-tracking id in an answer of the attendance service: known
// keys first (a value whose text is an integer above 0), then known nested
// objects, searched the same way. A non-object is read as an integer text.
class TimeTrackingIdParser {
 public:
  static std::optional<qint64> parse(const nlohmann::ordered_json& value);
};

}  // namespace corvantix
