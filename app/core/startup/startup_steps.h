#pragma once

#include <QCoro/QCoroTask>

namespace corvantix {

class SingleInstanceGuard;

// The start-up steps, in the order bootstrap() runs them. Production wires
// the real services; tests record the order with a fake.
class StartupSteps {
 public:
  virtual ~StartupSteps() = default;

  virtual void ensureDesktopPlatform() = 0;                      // 1
  virtual void limitImageCache() = 0;                            // 2
  virtual SingleInstanceGuard& createSingleInstanceGuard() = 0;  // 3 (kept for quit)
  virtual QCoro::Task<> initializeDateFormatting() = 0;          // 4
  virtual QCoro::Task<> initSystemProxy() = 0;                   // 5
  virtual QCoro::Task<> configureDependencies() = 0;             // 6
  virtual void startLocationWarmUp() = 0;                        // 7 (not awaited)
  virtual QCoro::Task<> initializeDesktopShell() = 0;            // 8
  virtual QCoro::Task<> applyMiniTrackerMode() = 0;              // 9
  virtual QCoro::Task<> runScreenshotCleanup() = 0;              // 10
  virtual void startScreenshotUploads() = 0;                     // 11
  virtual void startActivityBatchUploads() = 0;                  // 12
  virtual void showRootView() = 0;                               // 13
  virtual QCoro::Task<> initializeTray() = 0;                    // 14
  virtual void startResumeDetector() = 0;                        // 15
};

enum class StartupOutcome {
  Started,
  // Another instance holds the lock: it was brought forward and this
  // process must exit without starting anything else.
  AnotherInstanceRunning,
};

// Runs the steps strictly in order, each awaited before the next. Whatever a
// step throws ends start-up and reaches the caller.
QCoro::Task<StartupOutcome> bootstrap(StartupSteps& steps);

}  // namespace corvantix
