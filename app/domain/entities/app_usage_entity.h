#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvantix {

// One stored stretch of one application or website in the foreground.
struct AppUsageEntity {
  QString id;
  std::optional<QString> taskId;
  QString processName;
  QString windowTitle;
  QDateTime startTime;
  QDateTime endTime;
  qint64 durationSeconds = 0;

  friend bool operator==(const AppUsageEntity&, const AppUsageEntity&) = default;
};

}  // namespace corvantix
