#pragma once

#include "data/datasources/remote/desktop_tracking_api_client.h"

namespace corvantix {

// The day's activity as the service reports it back.
class RemoteActivityRepository {
 public:
  virtual ~RemoteActivityRepository() = default;
  virtual QCoro::Task<AppUsagePage> fetchApps(int page, int pageSize, DesktopTrackingApiClient::AppsFilter filter) = 0;
  virtual QCoro::Task<std::vector<TimelineSlot>> fetchTimeline() = 0;
  virtual QCoro::Task<DesktopActivitySummary> fetchActivity() = 0;
  virtual QCoro::Task<std::vector<SessionStateEntity>> fetchSessionStates() = 0;
};

class RemoteActivityRepositoryImpl final : public RemoteActivityRepository {
 public:
  explicit RemoteActivityRepositoryImpl(DesktopTrackingApiClient& client) : client_(client) {}
  QCoro::Task<AppUsagePage> fetchApps(int page, int pageSize, DesktopTrackingApiClient::AppsFilter filter) override {
    return client_.fetchApps(page, pageSize, filter);
  }
  QCoro::Task<std::vector<TimelineSlot>> fetchTimeline() override { return client_.fetchTimeline(); }
  QCoro::Task<DesktopActivitySummary> fetchActivity() override { return client_.fetchActivity(); }
  QCoro::Task<std::vector<SessionStateEntity>> fetchSessionStates() override { return client_.fetchSessionStates(); }

 private:
  DesktopTrackingApiClient& client_;
};

// The user's screenshots as stored by the service.
class RemoteScreenshotRepository {
 public:
  virtual ~RemoteScreenshotRepository() = default;
  virtual QCoro::Task<RemoteScreenshotPage> getScreenshots(int page, int pageSize) = 0;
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
