#pragma once

#include "domain/entities/app_usage_summary.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <vector>

namespace corvantix {

// One minute of per-second samples.
struct ActivityIntervalSample {
  QDateTime bucketStart;
  qint64 bucketSeconds = 0;
  qint64 activeSeconds = 0;
  qint64 mouseEvents = 0;
  qint64 keyboardEvents = 0;
  qint64 mouseSeconds = 0;
  qint64 keyboardSeconds = 0;

  friend bool operator==(const ActivityIntervalSample&, const ActivityIntervalSample&) = default;

  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // "bucket_start" is required; a missing number is 0.
  static ActivityIntervalSample fromJson(const nlohmann::ordered_json& json);
};

struct SessionStateChange {
  QString state;
  QDateTime occurredAt;

  friend bool operator==(const SessionStateChange&, const SessionStateChange&) = default;

  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // A missing "state" is the empty text; "occurred_at" is required.
  static SessionStateChange fromJson(const nlohmann::ordered_json& json);
};

// What one activity batch reports.
struct ActivityBatchPayload {
  QDateTime intervalStart;
  QDateTime intervalEnd;
  qint64 trackedSeconds = 0;
  qint64 activeSeconds = 0;
  qint64 idleSeconds = 0;
  qint64 mouseEvents = 0;
  qint64 keyboardEvents = 0;
  qint64 screenshotCount = 0;
  qint64 meetingSeconds = 0;
  qint64 mouseSeconds = 0;
  qint64 keyboardSeconds = 0;
  std::vector<ActivityIntervalSample> intervalSamples;
  std::vector<AppUsageSummary> appUsage;
  std::vector<SessionStateChange> sessionStates;

  friend bool operator==(const ActivityBatchPayload&, const ActivityBatchPayload&) = default;
};

// Reading helpers shared by the JSON readers: numbers of any JSON kind,
// truncated; a value of another kind throws.
qint64 jsonInteger(const nlohmann::ordered_json& object, const char* key, qint64 fallback = 0);
QString jsonText(const nlohmann::ordered_json& object, const char* key, const QString& fallback = {});

}  // namespace corvantix
