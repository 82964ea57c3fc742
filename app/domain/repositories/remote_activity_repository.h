#pragma once

#include "domain/entities/desktop_tracking_models.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace corvantix {

// The day's activity as the service reports it back.
class RemoteActivityRepository {
 public:
  virtual ~RemoteActivityRepository() = default;
  virtual QCoro::Task<AppUsagePage> fetchApps(int page, int pageSize, AppsFilter filter) = 0;
  virtual QCoro::Task<std::vector<TimelineSlot>> fetchTimeline() = 0;
  virtual QCoro::Task<DesktopActivitySummary> fetchActivity() = 0;
  virtual QCoro::Task<std::vector<SessionStateEntity>> fetchSessionStates() = 0;
};

// The user's screenshots as stored by the service.
class RemoteScreenshotRepository {
 public:
  virtual ~RemoteScreenshotRepository() = default;
  virtual QCoro::Task<RemoteScreenshotPage> getScreenshots(int page, int pageSize) = 0;
};

}  // namespace corvantix
