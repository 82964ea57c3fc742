#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvantix {

struct TimelineMinuteEntity {
  QString id;
  std::optional<QString> taskId;
  qint64 activeSeconds = 0;
  qint64 productivityPercentage = 0;
  QDateTime capturedMinute;

  friend bool operator==(const TimelineMinuteEntity&, const TimelineMinuteEntity&) = default;
};

}  // namespace corvantix
