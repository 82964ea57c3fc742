#pragma once

#include "core/util/uuid.h"
#include "domain/entities/foreground_window_info.h"
#include "domain/repositories/app_usage_store.h"
#include "domain/services/app_usage_naming.h"

#include <QDateTime>

#include <optional>

namespace corvantix {

// Turns the stream of foreground windows into usage segments: one per
// continuous stretch of one application, or of one website in a browser.
// A segment is stored when it ends.
class AppSegmentRecorder {
 public:
  AppSegmentRecorder(AppUsageStore& store, UuidGenerator uuid) : store_(store), uuid_(std::move(uuid)) {}

  void setTaskId(std::optional<QString> taskId) { taskId_ = std::move(taskId); }

  QCoro::Task<> observe(ForegroundWindowInfo window, QDateTime at);
  // Stores the open segment up to `at` and keeps it open from `at` on.
  QCoro::Task<> split(QDateTime at);
  QCoro::Task<> close(QDateTime at);

  [[nodiscard]] bool hasOpenSegment() const { return open_.has_value(); }

 private:
  struct Segment {
    QDateTime start;
    QString processName;
    QString windowTitle;
    ResolvedUsageIdentity identity;
  };

  AppUsageStore& store_;
  UuidGenerator uuid_;
  std::optional<QString> taskId_;
  // Stores a segment that has already left `open_`: each change to the open
  // segment happens before any await, so a close landing meanwhile sees the
  // segment that is really open.
  QCoro::Task<> store(Segment segment, QDateTime end);

  std::optional<Segment> open_;
};

}  // namespace corvantix
