#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace corvantix {

// The stored login record.
struct LoggedInUser {
  std::optional<qint64> id;
  std::optional<QString> firstName;
  std::optional<QString> lastName;
  std::optional<QString> email;
  std::optional<QString> image;
  std::optional<QString> phone;
  std::optional<QString> job;
  std::optional<bool> isManager;
  std::optional<bool> isShiftUser;
  std::optional<QString> token;

  friend bool operator==(const LoggedInUser&, const LoggedInUser&) = default;

  // First and last name, those present, or "Employee".
  [[nodiscard]] QString displayName() const;

  // The record as stored: keys in order, without the token.
  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // Accepts "firstName", "lastName", "imageUrl" as fall-backs; "id" may be a
  // number or a numeric text. Nothing when the value is not an object.
  static std::optional<LoggedInUser> fromJson(const nlohmann::ordered_json& json);
  static std::optional<LoggedInUser> fromJsonText(const QString& text);
};

}  // namespace corvantix
