#pragma once

#include "domain/services/tracking_collaborators.h"

namespace corvantix {

// Screenshot capture and upload as they stand until the screenshot
// scheduler exists: nothing is captured, so there is nothing to send.
class NoScreenshots final : public ScreenshotMetricsOrchestrator, public ScreenshotUploadService {
 public:
  QCoro::Task<> start(QString) override { co_return; }
  void pauseScheduling() override {}
  QCoro::Task<> resumeScheduling(QString) override { co_return; }
  QCoro::Task<> stop() override { co_return; }
  void ensureScheduling() override {}
  void resetSchedule() override {}
  QCoro::Task<> captureWithBoundMetrics() override { co_return; }
  QCoro::Task<> flush() override { co_return; }
  QCoro::Task<> uploadCaptured(ScreenshotEntity) override { co_return; }
};

}  // namespace corvantix
