#pragma once

#include "data/models/model_support.h"
#include "domain/entities/activity_batch_payload.h"

namespace corvantix {

// A queued activity batch: counters in columns, the lists in extras_json.
struct ActivityBatchModel {
  QString id;
  QString startedAt;
  QString endedAt;
  qint64 trackedSeconds = 0;
  qint64 activeSeconds = 0;
  qint64 idleSeconds = 0;
  qint64 mouseEvents = 0;
  qint64 keyboardEvents = 0;
  qint64 screenshotCount = 0;
  qint64 meetingTime = 0;
  qint64 mouseActiveSeconds = 0;
  qint64 keyboardActiveSeconds = 0;
  std::optional<QString> extrasJson;
  // Seconds from UTC of the two times (absent in rows from older versions).
  std::optional<qint64> startedAtOffset;
  std::optional<qint64> endedAtOffset;

  [[nodiscard]] SqlColumns toMap() const;
  static ActivityBatchModel fromMap(const SqlRow& row);

  static ActivityBatchModel fromPayload(const QString& id, const ActivityBatchPayload& payload);
  // Damaged extras lose only their damaged parts; bad start or end times throw.
  [[nodiscard]] ActivityBatchPayload toPayload() const;
};

}  // namespace corvantix
