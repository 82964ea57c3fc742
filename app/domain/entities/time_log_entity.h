#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvantix {

// One chunk of task time: open while it has no end time.
struct TimeLogEntity {
  QString id;
  std::optional<QString> taskId;
  QDateTime startTime;
  std::optional<QDateTime> endTime;
  qint64 durationSeconds = 0;

  friend bool operator==(const TimeLogEntity&, const TimeLogEntity&) = default;
};

}  // namespace corvantix
