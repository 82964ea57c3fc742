#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace corvantix {

// Focus time of one application or website over an interval.
struct AppUsageSummary {
  QString type;  // "app" or "website"
  QString identifier;
  QString title;
  qint64 focusSeconds = 0;

  friend bool operator==(const AppUsageSummary&, const AppUsageSummary&) = default;

  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // Missing "type" → "app", missing texts → "", missing seconds → 0 (numbers
  // truncated). A value of the wrong JSON type throws.
  static AppUsageSummary fromJson(const nlohmann::ordered_json& json);
};

}  // namespace corvantix
