#include "data/models/time_tracking_id_parser.h"

#include <QString>

namespace corvantix {
namespace {

// The value's text form as an integer.
std::optional<qint64> integerText(const nlohmann::ordered_json& value) {
  QString text;
  if (value.is_string()) {
    text = QString::fromStdString(value.get<std::string>());
  } else if (value.is_number_integer() || value.is_number_unsigned()) {
    text = QString::fromStdString(value.dump());
  } else if (value.is_number_float()) {
    text = QString::number(value.get<double>(), 'g', 17);
  } else {
    return std::nullopt;
  }
  bool ok = false;
  const qint64 number = text.trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<qint64> searchObject(const nlohmann::ordered_json& object, int depth) {
  static const char* const kKeys[] = {"time_tracking_id", "timeTrackingId", "tracking_id",
                                      "trackingId",       "attendance_id",  "attendanceId",
                                      "time_log_id",      "timeLogId",      "id"};
  static const char* const kNested[] = {"time_log", "timeLog", "tracking", "time_tracking", "attendance"};
  for (const char* key : kKeys) {
    auto it = object.find(key);
    if (it == object.end()) continue;
    if (auto id = integerText(*it); id && *id > 0) return id;
  }
  if (depth >= 16) return std::nullopt;  // answers are shallow; a deeper one is hostile
  for (const char* key : kNested) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_object()) continue;
    if (auto id = searchObject(*it, depth + 1)) return id;
  }
  return std::nullopt;
}

}  // namespace

std::optional<qint64> TimeTrackingIdParser::parse(const nlohmann::ordered_json& value) {
  if (value.is_object()) return searchObject(value, 0);
  return integerText(value);
}

}  // namespace corvantix
