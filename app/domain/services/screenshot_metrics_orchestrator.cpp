#include "domain/services/screenshot_metrics_orchestrator.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"

namespace corvantix {

ScreenshotMetricsOrchestratorImpl::ScreenshotMetricsOrchestratorImpl(ScreenshotMetricsDependencies deps)
    : deps_(std::move(deps)) {}

ScreenshotMetricsOrchestratorImpl::~ScreenshotMetricsOrchestratorImpl() {
  *alive_ = false;
  deps_.scheduler.setCaptureCallback([] { return completedTask(); });
}

void ScreenshotMetricsOrchestratorImpl::initialize() {
  deps_.scheduler.setCaptureCallback([this] { return onScheduledCapture(); });
}

QCoro::Task<> ScreenshotMetricsOrchestratorImpl::start(QString taskId) {
  taskId_ = std::move(taskId);
  running_ = true;
  paused_ = false;
  lastCapture_.reset();
  intervalStart_ = deps_.clock.now();
  co_await deps_.inputCounter.resetInterval();
  deps_.scheduler.start();
}

void ScreenshotMetricsOrchestratorImpl::pauseScheduling() {
  paused_ = true;
  deps_.scheduler.stop();
}

QCoro::Task<> ScreenshotMetricsOrchestratorImpl::resumeScheduling(QString taskId) {
  taskId_ = std::move(taskId);
  paused_ = false;
  intervalStart_ = deps_.clock.now();
  co_await deps_.inputCounter.resetInterval();
  if (running_) deps_.scheduler.start();
}

QCoro::Task<> ScreenshotMetricsOrchestratorImpl::stop() {
  running_ = false;
  paused_ = false;
  deps_.scheduler.stop();
  taskId_.reset();
  intervalStart_.reset();  // the last capture time stays
  co_return;
}

void ScreenshotMetricsOrchestratorImpl::ensureScheduling() {
  if (running_) deps_.scheduler.ensureArmed();
}

void ScreenshotMetricsOrchestratorImpl::resetSchedule() {
  if (running_ && !paused_) deps_.scheduler.start();
}

QCoro::Task<> ScreenshotMetricsOrchestratorImpl::onScheduledCapture() {
  if (running_ && !paused_) co_await captureWithBoundMetrics();
}

bool ScreenshotMetricsOrchestratorImpl::gapSinceLastCaptureElapsed() const {
  return !lastCapture_ || lastCapture_->msecsTo(deps_.clock.now()) >= kMinimumGap.count() * 1000;
}

QCoro::Task<> ScreenshotMetricsOrchestratorImpl::captureWithBoundMetrics() {
  if (captureInFlight_ || !running_ || paused_) co_return;
  if (!gapSinceLastCaptureElapsed()) {
    qCInfo(lcScreenshot) << "Capture skipped — previous capture was less than 2s ago";
    co_return;
  }
  captureInFlight_ = true;
  const std::shared_ptr<bool> alive = alive_;
  QString failure;
  try {
    const bool clockedIn = co_await deps_.clockInGuard().ensureClockedIn();
    if (clockedIn) {
      const InputEventCounts counts = co_await deps_.inputCounter.snapshotIntervalAndReset();
      const QDateTime start = intervalStart_.value_or(deps_.clock.now());
      const ScreenshotEntity entity =
          co_await deps_.repository.captureAndStore(start, counts.keyboard, counts.mouse, taskId_);
      if (*alive) {
        lastCapture_ = entity.capturedAt;
        if (captured_) captured_(entity.capturedAt);
        runDetached(deps_.reportActivity(), lcActivity(), QStringLiteral("activity batch after a screenshot"));
        intervalStart_ = deps_.clock.now();
      }
    }
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!*alive) co_return;
  captureInFlight_ = false;
  if (!failure.isNull()) {
    qCWarning(lcScreenshot).noquote() << "Scheduled screenshot capture failed — next interval will still run\nError: " +
                                             failure;
  }
}

}  // namespace corvantix
