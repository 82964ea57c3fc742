#pragma once

#include "data/datasources/remote/desktop_tracking_api_client.h"
#include "domain/repositories/remote_activity_repository.h"

namespace corvantix {

class RemoteActivityRepositoryImpl final : public RemoteActivityRepository {
 public:
  explicit RemoteActivityRepositoryImpl(DesktopTrackingApiClient& client) : client_(client) {}
  QCoro::Task<AppUsagePage> fetchApps(int page, int pageSize, AppsFilter filter) override {
    return client_.fetchApps(page, pageSize, filter);
  }
  QCoro::Task<std::vector<TimelineSlot>> fetchTimeline() override { return client_.fetchTimeline(); }
  QCoro::Task<DesktopActivitySummary> fetchActivity() override { return client_.fetchActivity(); }
  QCoro::Task<std::vector<SessionStateEntity>> fetchSessionStates() override { return client_.fetchSessionStates(); }

 private:
  DesktopTrackingApiClient& client_;
};

class RemoteScreenshotRepositoryImpl final : public RemoteScreenshotRepository {
 public:
  explicit RemoteScreenshotRepositoryImpl(DesktopTrackingApiClient& client) : client_(client) {}
  QCoro::Task<RemoteScreenshotPage> getScreenshots(int page, int pageSize) override {
    return client_.fetchScreenshots(page, pageSize);
  }

 private:
  DesktopTrackingApiClient& client_;
};

}  // namespace corvantix
