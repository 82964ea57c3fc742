#include "core/errors/exceptions.h"
#include "core/startup/quit_sequence.h"
#include "core/startup/startup_steps.h"
#include "infrastructure/single_instance_guard.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::TaskProbe;
using testing::VirtualClock;

class RecordingGuard : public SingleInstanceGuard {
 public:
  RecordingGuard(std::vector<std::string>& log, bool acquires) : log_(log), acquires_(acquires) {}
  bool tryAcquire() override {
    log_.push_back("tryAcquire");
    return acquires_;
  }
  void focusExistingInstance() override { log_.push_back("focusExistingInstance"); }
  void release() override { log_.push_back("release"); }

 private:
  std::vector<std::string>& log_;
  bool acquires_;
};

// Records each step; awaited steps suspend on virtual time so that the test
// also sees that no step starts before the previous one has finished.
class RecordingSteps : public StartupSteps {
 public:
  RecordingSteps(VirtualClock& clock, bool acquires) : clock_(clock), guard_(log, acquires) {}

  std::vector<std::string> log;
  std::string throwIn;

  void ensureDesktopPlatform() override { step("platform"); }
  void limitImageCache() override { step("imageCache"); }
  SingleInstanceGuard& createSingleInstanceGuard() override {
    step("guard");
    return guard_;
  }
  QCoro::Task<> initializeDateFormatting() override { return awaited("dates"); }
  QCoro::Task<> initSystemProxy() override { return awaited("proxy"); }
  QCoro::Task<> configureDependencies() override { return awaited("dependencies"); }
  void startLocationWarmUp() override { step("location"); }
  QCoro::Task<> initializeDesktopShell() override { return awaited("shell"); }
  QCoro::Task<> applyMiniTrackerMode() override { return awaited("miniTracker"); }
  QCoro::Task<> runScreenshotCleanup() override { return awaited("cleanup"); }
  void startScreenshotUploads() override { step("screenshotUploads"); }
  void startActivityBatchUploads() override { step("batchUploads"); }
  void showRootView() override { step("root"); }
  QCoro::Task<> initializeTray() override { return awaited("tray"); }
  void startResumeDetector() override { step("resume"); }

 private:
  void step(const std::string& name) {
    log.push_back(name);
    if (name == throwIn) throw AppException(QStringLiteral("%1 failed").arg(QString::fromStdString(name)));
  }
  QCoro::Task<> awaited(std::string name) {
    co_await clock_.delay(std::chrono::milliseconds(10));
    step(name);
  }

  VirtualClock& clock_;
  RecordingGuard guard_;
};

TEST(BootstrapTest, RunsEveryStepInItsFixedOrder) {
  VirtualClock clock;
  RecordingSteps steps(clock, true);
  TaskProbe<StartupOutcome> probe(bootstrap(steps));
  clock.advance(std::chrono::seconds(1));
  ASSERT_TRUE(probe.done());
  probe.rethrow();
  EXPECT_EQ(probe.value(), StartupOutcome::Started);
  EXPECT_EQ(steps.log, (std::vector<std::string>{"platform", "imageCache", "guard", "tryAcquire", "dates", "proxy",
                                                 "dependencies", "location", "shell", "miniTracker", "cleanup",
                                                 "screenshotUploads", "batchUploads", "root", "tray", "resume"}));
}

TEST(BootstrapTest, SecondInstanceFocusesTheFirstAndStartsNothingElse) {
  VirtualClock clock;
  RecordingSteps steps(clock, false);
  TaskProbe<StartupOutcome> probe(bootstrap(steps));
  clock.advance(std::chrono::seconds(1));
  ASSERT_TRUE(probe.done());
  EXPECT_EQ(probe.value(), StartupOutcome::AnotherInstanceRunning);
  EXPECT_EQ(steps.log,
            (std::vector<std::string>{"platform", "imageCache", "guard", "tryAcquire", "focusExistingInstance"}));
}

TEST(BootstrapTest, AFailingStepEndsStartUpWithItsError) {
  for (const std::string failing : {"platform", "dependencies", "root"}) {
    VirtualClock clock;
    RecordingSteps steps(clock, true);
    steps.throwIn = failing;
    TaskProbe<StartupOutcome> probe(bootstrap(steps));
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(probe.done());
    try {
      probe.rethrow();
      ADD_FAILURE() << failing << " did not fail start-up";
    } catch (const AppException& e) {
      EXPECT_EQ(e.what(), failing + " failed");
    }
    EXPECT_EQ(steps.log.back(), failing) << "nothing runs after the failing step";
  }
}

TEST(QuitSequenceTest, SlowOrFailingFinalBatchNeverStopsTheRest) {
  struct Case {
    const char* what;
    int batchSeconds;  // -1: never finishes
    bool batchFails;
    int quitsAfterSeconds;
  };
  const std::vector<Case> cases = {
      {"quick batch", 1, false, 1},
      {"failing batch", 1, true, 1},
      {"unreachable server", -1, false, 5},
  };
  for (const auto& c : cases) {
    VirtualClock clock;
    std::vector<std::string> log;
    QuitActions actions;
    actions.sendFinalBatch = [&]() -> QCoro::Task<> {
      log.push_back("batch");
      co_await clock.delay(std::chrono::seconds(c.batchSeconds < 0 ? 3600 : c.batchSeconds));
      if (c.batchFails) throw AppException(QStringLiteral("offline"));
      log.push_back("batch sent");
    };
    actions.closeDatabase = [&]() -> QCoro::Task<> {
      log.push_back("close database");
      co_return;
    };
    actions.releaseLock = [&] { log.push_back("release lock"); };
    actions.exitProcess = [&] { log.push_back("exit"); };

    TaskProbe<void> probe(runQuitSequence(clock, std::move(actions)));
    clock.advance(std::chrono::seconds(c.quitsAfterSeconds) - std::chrono::milliseconds(1));
    EXPECT_FALSE(probe.done()) << c.what;
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(probe.done()) << c.what;
    EXPECT_FALSE(probe.failed()) << c.what;
    std::vector<std::string> expected{"batch"};
    if (c.batchSeconds > 0 && !c.batchFails) expected.push_back("batch sent");
    expected.insert(expected.end(), {"close database", "release lock", "exit"});
    EXPECT_EQ(log, expected) << c.what;
  }
}

}  // namespace
}  // namespace corvantix
