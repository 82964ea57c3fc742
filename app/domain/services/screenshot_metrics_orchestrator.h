#pragma once

#include "core/time/clock.h"
#include "domain/repositories/screenshot_repository.h"
#include "domain/sensors/input_event_counter.h"
#include "domain/services/screenshot_scheduler.h"
#include "domain/services/tracking_collaborators.h"

#include <functional>
#include <memory>
#include <optional>

namespace corvantix {

struct ScreenshotMetricsDependencies {
  ScreenshotScheduler& scheduler;
  ScreenshotRepository& repository;
  InputEventCounter& inputCounter;
  // Reports the activity interval now (not awaited by the capture).
  std::function<QCoro::Task<>()> reportActivity;
  std::function<AttendanceClockInGuard&()> clockInGuard;
  const Clock& clock;
};

// Whether to capture, and the key and button presses bound to each
// screenshot: those counted since the previous one, or since the session
// started or resumed.
class ScreenshotMetricsOrchestratorImpl final : public ScreenshotMetricsOrchestrator {
 public:
  static constexpr std::chrono::seconds kMinimumGap{2};

  explicit ScreenshotMetricsOrchestratorImpl(ScreenshotMetricsDependencies deps);
  ~ScreenshotMetricsOrchestratorImpl() override;

  // Hands the scheduler its capture callback.
  void initialize();

  QCoro::Task<> start(QString taskId) override;
  void pauseScheduling() override;
  QCoro::Task<> resumeScheduling(QString taskId) override;
  QCoro::Task<> stop() override;
  void ensureScheduling() override;
  void resetSchedule() override;
  QCoro::Task<> captureWithBoundMetrics() override;

  [[nodiscard]] std::optional<QDateTime> lastCapture() const override { return lastCapture_; }
  // Told of each screenshot stored, with its time.
  void setCapturedHook(std::function<void(QDateTime)> captured) { captured_ = std::move(captured); }

 private:
  QCoro::Task<> onScheduledCapture();
  [[nodiscard]] bool gapSinceLastCaptureElapsed() const;

  ScreenshotMetricsDependencies deps_;
  std::optional<QString> taskId_;
  bool running_ = false;
  bool paused_ = false;
  bool captureInFlight_ = false;
  std::optional<QDateTime> lastCapture_;
  std::function<void(QDateTime)> captured_;
  std::optional<QDateTime> intervalStart_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvantix
