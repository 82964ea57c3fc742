#include "core/startup/single_instance_guard.h"
#include "core/startup/startup_steps.h"

namespace corvantix {

QCoro::Task<StartupOutcome> bootstrap(StartupSteps& steps) {
  steps.ensureDesktopPlatform();
  steps.limitImageCache();
  SingleInstanceGuard& guard = steps.createSingleInstanceGuard();
  if (!guard.tryAcquire()) {
    guard.focusExistingInstance();
    co_return StartupOutcome::AnotherInstanceRunning;
  }
  co_await steps.initializeDateFormatting();
  co_await steps.initSystemProxy();
  co_await steps.configureDependencies();
  steps.startLocationWarmUp();
  co_await steps.initializeDesktopShell();
  co_await steps.applyMiniTrackerMode();
  co_await steps.runScreenshotCleanup();
  steps.startScreenshotUploads();
  steps.startActivityBatchUploads();
  steps.showRootView();
  co_await steps.initializeTray();
  steps.startResumeDetector();
  co_return StartupOutcome::Started;
}

}  // namespace corvantix
