#include "domain/entities/activity_batch_payload.h"

#include "core/errors/exceptions.h"
#include "core/time/timestamps.h"

#include <cmath>

namespace corvantix {

using nlohmann::ordered_json;

qint64 jsonInteger(const ordered_json& object, const char* key, qint64 fallback) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  if (it->is_number_integer()) return it->get<qint64>();
  if (it->is_number_unsigned())
    return static_cast<qint64>(std::min<std::uint64_t>(it->get<std::uint64_t>(), INT64_MAX));
  if (it->is_number_float()) {
    const double d = it->get<double>();
    if (!std::isfinite(d) || std::abs(d) >= 9.2e18) throw AppException(QStringLiteral("%1 is out of range").arg(key));
    return static_cast<qint64>(d);
  }
  throw AppException(QStringLiteral("%1 is not a number").arg(key));
}

QString jsonText(const ordered_json& object, const char* key, const QString& fallback) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  if (!it->is_string()) throw AppException(QStringLiteral("%1 is not text").arg(key));
  return QString::fromStdString(it->get<std::string>());
}

namespace {
QDateTime requiredTime(const ordered_json& object, const char* key) {
  const QString text = jsonText(object, key);
  auto time = parseLocalTimestamp(text);
  if (!time) throw AppException(QStringLiteral("%1 is not a date-time").arg(key));
  return *time;
}
// Kept in the queued row's extras only, so the text carries its offset.
std::string ts(const QDateTime& time) { return toLocalTimestampWithOffset(time).toStdString(); }
}  // namespace

ordered_json AppUsageSummary::toJson() const {
  return ordered_json{{"type", type.toStdString()},
                      {"identifier", identifier.toStdString()},
                      {"title", title.toStdString()},
                      {"focus_seconds", focusSeconds}};
}

AppUsageSummary AppUsageSummary::fromJson(const ordered_json& json) {
  if (!json.is_object()) throw AppException(QStringLiteral("usage summary is not an object"));
  return {jsonText(json, "type", QStringLiteral("app")), jsonText(json, "identifier"), jsonText(json, "title"),
          jsonInteger(json, "focus_seconds")};
}

ordered_json ActivityIntervalSample::toJson() const {
  return ordered_json{{"bucket_start", ts(bucketStart)},    {"bucket_seconds", bucketSeconds},
                      {"active_seconds", activeSeconds},    {"mouse_events", mouseEvents},
                      {"keyboard_events", keyboardEvents},  {"mouse_seconds", mouseSeconds},
                      {"keyboard_seconds", keyboardSeconds}};
}

ActivityIntervalSample ActivityIntervalSample::fromJson(const ordered_json& json) {
  if (!json.is_object()) throw AppException(QStringLiteral("sample is not an object"));
  return {requiredTime(json, "bucket_start"),   jsonInteger(json, "bucket_seconds"),
          jsonInteger(json, "active_seconds"),  jsonInteger(json, "mouse_events"),
          jsonInteger(json, "keyboard_events"), jsonInteger(json, "mouse_seconds"),
          jsonInteger(json, "keyboard_seconds")};
}

ordered_json SessionStateChange::toJson() const {
  return ordered_json{{"state", state.toStdString()}, {"occurred_at", ts(occurredAt)}};
}

SessionStateChange SessionStateChange::fromJson(const ordered_json& json) {
  if (!json.is_object()) throw AppException(QStringLiteral("session state is not an object"));
  return {jsonText(json, "state"), requiredTime(json, "occurred_at")};
}

}  // namespace corvantix
