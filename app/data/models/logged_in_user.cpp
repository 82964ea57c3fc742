#include "data/models/logged_in_user.h"

#include "core/util/bounded_json.h"

#include <QStringList>

#include <cstdint>
#include <limits>

namespace corvantix {
namespace {

using nlohmann::ordered_json;

std::optional<QString> text(const ordered_json& json, const char* key, const char* fallback = nullptr) {
  auto it = json.find(key);
  if ((it == json.end() || it->is_null()) && fallback != nullptr) it = json.find(fallback);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

std::optional<bool> flag(const ordered_json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<qint64> identifier(const ordered_json& json) {
  auto it = json.find("id");
  if (it == json.end()) return std::nullopt;
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
    return static_cast<qint64>(value);
  }
  if (it->is_number_integer()) return it->get<qint64>();
  if (it->is_number_float()) {
    // Whole part of a number in range; beyond the range (or not finite) it
    // is no id, and converting it would be undefined.
    const double value = it->get<double>();
    if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return std::nullopt;
    return static_cast<qint64>(value);
  }
  if (it->is_string()) {
    bool ok = false;
    const qint64 value = QString::fromStdString(it->get<std::string>()).trimmed().toLongLong(&ok);
    if (ok) return value;
  }
  return std::nullopt;
}

void put(ordered_json& json, const char* key, const std::optional<QString>& value) {
  json[key] = value ? ordered_json(value->toStdString()) : ordered_json();
}

}  // namespace

QString LoggedInUser::displayName() const {
  QStringList parts;
  if (firstName && !firstName->isEmpty()) parts << *firstName;
  if (lastName && !lastName->isEmpty()) parts << *lastName;
  return parts.isEmpty() ? QStringLiteral("Employee") : parts.join(QLatin1Char(' '));
}

ordered_json LoggedInUser::toJson() const {
  ordered_json json = ordered_json::object();
  json["id"] = id ? ordered_json(*id) : ordered_json();
  put(json, "first_name", firstName);
  put(json, "last_name", lastName);
  put(json, "email", email);
  put(json, "image", image);
  put(json, "phone", phone);
  put(json, "job", job);
  json["isManager"] = isManager ? ordered_json(*isManager) : ordered_json();
  json["isShiftUser"] = isShiftUser ? ordered_json(*isShiftUser) : ordered_json();
  return json;
}

std::optional<LoggedInUser> LoggedInUser::fromJson(const ordered_json& json) {
  if (!json.is_object()) return std::nullopt;
  return LoggedInUser{identifier(json),
                      text(json, "first_name", "firstName"),
                      text(json, "last_name", "lastName"),
                      text(json, "email"),
                      text(json, "image", "imageUrl"),
                      text(json, "phone"),
                      text(json, "job"),
                      flag(json, "isManager"),
                      flag(json, "isShiftUser"),
                      text(json, "token")};
}

std::optional<LoggedInUser> LoggedInUser::fromJsonText(const QString& text) {
  return fromJson(parseBoundedJson(text.toStdString()));
}

}  // namespace corvantix
