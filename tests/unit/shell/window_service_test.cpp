// The window shapes, placement and stacking rules, over a recording window
// manager and a host that answers after a channel round trip.
#include "core/desktop/system_resume_detector.h"
#include "core/desktop/window_manager_service.h"
#include "in_memory_preferences_store.h"
#include "presentation/blocs/app_window_cubit.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using namespace std::chrono_literals;

// Remembers the window's state as the window manager would keep it.
class RecordingWindow final : public WindowManager {
 public:
  void setMinimumSize(QSize s) override { minimum = s; }
  void setMaximumSize(QSize s) override { maximum = s; }
  void setSize(QSize s) override {
    rect.setSize(s);
    ++resizes;
  }
  [[nodiscard]] QRect bounds() const override { return rect; }
  void setPosition(QPoint p) override {
    rect.moveTopLeft(p);
    ++moves;
  }
  void setAlwaysOnTop(bool on) override { above = on; }
  void setSkipTaskbar(bool on) override { skipTaskbar = on; }
  void setFullScreen(bool on) override { fullScreen = on; }
  void setBackgroundColor(const QColor& c) override { background = c; }
  void setShadow(bool on) override { shadow = on; }
  void setFrameless() override { ++chromeApplied; }
  [[nodiscard]] bool isMinimized() const override { return minimized; }
  void restore() override { minimized = false; }
  void show() override { visible = true; }
  void hide() override { visible = false; }
  void minimize() override { minimized = true; }
  void focus() override { ++focused; }
  [[nodiscard]] bool isVisible() const override { return visible; }
  void afterNextFrame(std::function<void()> callback) override { callback(); }
  [[nodiscard]] std::vector<DisplayInfo> displays() const override { return screens; }

  QRect rect{100, 100, 500, 360};
  QSize minimum, maximum;
  bool above = false, skipTaskbar = false, fullScreen = false, shadow = false, minimized = false, visible = true;
  QColor background;
  int resizes = 0, moves = 0, focused = 0, chromeApplied = 0;
  // 1920×1080 with a 40-unit panel at the bottom.
  std::vector<DisplayInfo> screens{{QPoint(0, 0), QSize(1920, 1080), QPoint(0, 0), QSize(1920, 1040), 1.0, true}};
};

// The host's answers come after a round trip, as over the real channel.
class SlowForeground final : public DesktopForeground {
 public:
  explicit SlowForeground(Scheduler& scheduler) : scheduler_(scheduler) {}
  QCoro::Task<> setAboveSystemBars(bool on) override {
    co_await scheduler_.delay(40ms);
    aboveBars = on;
    ++levelCalls;
  }
  QCoro::Task<> activate() override {
    co_await scheduler_.delay(40ms);
    ++activations;
  }
  bool aboveBars = false;
  int levelCalls = 0, activations = 0;

 private:
  Scheduler& scheduler_;
};

class WindowServiceTest : public ::testing::Test {
 protected:
  // Runs `task` to its end on virtual time.
  template <typename T>
  void run(QCoro::Task<T> task) {
    testing::TaskProbe<T> probe(std::move(task));
    for (int i = 0; i < 100 && !probe.done(); ++i) clock.advance(20ms);
    ASSERT_TRUE(probe.done());
    probe.rethrow();
  }

  testing::VirtualClock clock;
  RecordingWindow window;
  testing::InMemoryPreferencesStore preferences;
  SlowForeground foreground{clock};
  SystemOverlayZOrderGuard guard{foreground, clock};
  WindowManagerService service{window, preferences, foreground, guard, clock};
  AppWindowCubit cubit{service};
};

TEST_F(WindowServiceTest, ShapesAreFixedSizesCentredInTheWorkArea) {
  run(service.enterLoginLayout(false));
  EXPECT_EQ(window.rect, QRect(660, 240, 600, 560)) << "centred in the 1920×1040 work area";
  EXPECT_EQ(window.minimum, QSize(600, 560));
  EXPECT_EQ(window.maximum, QSize(600, 560));

  run(service.applyDashboardLayout());
  EXPECT_EQ(window.rect, QRect(710, 324, 500, 392));
  run(service.ensureLargeDashboard());
  EXPECT_EQ(window.rect.size(), QSize(600, 560));

  // Already compact or already large: nothing moves.
  run(service.ensureCompactDashboard());
  const int resizes = window.resizes, moves = window.moves;
  run(service.ensureCompactDashboard());
  EXPECT_EQ(window.resizes, resizes);
  EXPECT_EQ(window.moves, moves);

  // Full screen from the large window returns to the large window.
  run(service.ensureLargeDashboard());
  run(service.enterFullScreen());
  EXPECT_TRUE(window.fullScreen);
  EXPECT_EQ(window.maximum, QSize(10000, 10000));
  run(service.exitFullScreen());
  EXPECT_FALSE(window.fullScreen);
  EXPECT_EQ(window.rect.size(), QSize(600, 560));
  EXPECT_EQ(window.maximum, QSize(600, 560));
}

TEST_F(WindowServiceTest, TheFloatingStripGoesBottomRightStaysOnTopAndLeavesCleanly) {
  run(service.applyDashboardLayout());
  run(cubit.enterFloatingOverlay());
  EXPECT_TRUE(cubit.state().isFloating());
  EXPECT_EQ(window.rect, QRect(1680, 992, 240, 48)) << "bottom-right of the work area";
  EXPECT_TRUE(window.above);
  EXPECT_TRUE(window.skipTaskbar);
  EXPECT_FALSE(window.shadow);
  EXPECT_EQ(window.background, WindowManagerService::kFloatingBackground);
  clock.advance(3s);
  EXPECT_GE(foreground.levelCalls, 3) << "the z-order guard asks every second";
  EXPECT_TRUE(foreground.aboveBars);

  // Idle while floating: large and compact do nothing.
  run(cubit.ensureLargeDashboard());
  EXPECT_EQ(window.rect.size(), QSize(240, 48));
  run(cubit.enterFloatingOverlay());  // already floating

  run(cubit.restoreDashboard());
  EXPECT_FALSE(cubit.state().isFloating());
  EXPECT_EQ(window.rect.size(), QSize(500, 392));
  EXPECT_FALSE(window.above);
  EXPECT_FALSE(window.skipTaskbar);
  clock.advance(1s);
  EXPECT_FALSE(foreground.aboveBars) << "the guard stopped and released the level";
}

TEST_F(WindowServiceTest, ADraggedStripSnapsToTheBottomAndItsPlaceIsRemembered) {
  run(cubit.enterFloatingOverlay());
  const struct {
    QPoint droppedAt;
    QPoint settled;
  } cases[] = {
      {{800, 1004}, {800, 1032}},  // 28 above the bottom: snaps
      {{800, 1003}, {800, 1003}},  // 29 above: stays
      {{-50, 300}, {0, 300}},      // off the left edge: pulled in
      {{1900, -20}, {1680, 0}},    // off the top right corner
  };
  for (const auto& c : cases) {
    window.rect.moveTopLeft(c.droppedAt);
    service.onWindowMoved();
    service.onWindowMoved();  // a drag sends many; one settle after 160 ms of quiet
    clock.advance(100ms);
    EXPECT_EQ(window.rect.topLeft(), c.droppedAt) << "not before the drag has rested";
    clock.advance(100ms);
    EXPECT_EQ(window.rect.topLeft(), c.settled);
    EXPECT_EQ(preferences.getDouble("floating_overlay_physical_dx"), c.settled.x());
    EXPECT_EQ(preferences.getDouble("floating_overlay_physical_dy"), c.settled.y());
  }
}

TEST_F(WindowServiceTest, ASavedPlaceIsUsedOnlyWhileItFitsADisplay) {
  const struct {
    double dx, dy;
    std::vector<DisplayInfo> screens;
    QPoint expected;
  } cases[] = {
      {500, 300, window.screens, {500, 300}},
      {-1, 300, window.screens, {-1, 300}},        // one unit outside: accepted
      {-2, 300, window.screens, {1680, 992}},      // two units outside: the corner
      {1681, 1033, window.screens, {1681, 1033}},  // one past the right and bottom
      {1682, 300, window.screens, {1680, 992}},
      // Saved on a second display that is gone now.
      {2500, 300, window.screens, {1680, 992}},
  };
  for (const auto& c : cases) {
    WindowManagerService fresh(window, preferences, foreground, guard, clock);
    window.screens = c.screens;
    preferences.setDouble("floating_overlay_physical_dx", c.dx);
    preferences.setDouble("floating_overlay_physical_dy", c.dy);
    preferences.setDouble("floating_overlay_dx", 1);
    run(fresh.enterFloatingOverlay({}));
    EXPECT_EQ(window.rect.topLeft(), c.expected) << c.dx << "," << c.dy;
    EXPECT_FALSE(preferences.contains("floating_overlay_dx")) << "older keys deleted on sight";
    run(fresh.restoreDashboard());
  }
}

TEST_F(WindowServiceTest, ThePinnedPromptOutlastsTheResumeSpotlight) {
  run(service.applyDashboardLayout());
  window.minimized = true;
  run(cubit.surfaceAfterSystemResume());
  EXPECT_FALSE(window.minimized);
  EXPECT_TRUE(window.above);
  EXPECT_EQ(foreground.activations, 1);

  run(cubit.pinPromptToFront());
  run(cubit.releaseResumeSpotlight());
  EXPECT_TRUE(window.above) << "the prompt still holds the window on top";
  run(cubit.unpinPrompt());
  EXPECT_FALSE(window.above);
  EXPECT_FALSE(foreground.aboveBars);

  // The spotlight alone ends after 60 s.
  run(cubit.surfaceAfterSystemResume());
  EXPECT_TRUE(window.above);
  clock.advance(59s);
  EXPECT_TRUE(window.above);
  clock.advance(2s);
  EXPECT_FALSE(window.above);
}

TEST_F(WindowServiceTest, ShapeChangesRunInCallOrderAcrossTheHostsAnswers) {
  run(service.applyDashboardLayout());
  // The prompt's pin waits on two host answers; the shapes asked meanwhile wait for it.
  testing::TaskProbe<void> pin(cubit.pinPromptToFront());
  testing::TaskProbe<void> large(service.ensureLargeDashboard());
  testing::TaskProbe<void> compact(service.ensureCompactDashboard());
  EXPECT_EQ(window.rect.size(), QSize(500, 392)) << "nothing runs before the pin is done";
  clock.advance(40ms);
  EXPECT_FALSE(pin.done());
  EXPECT_FALSE(large.done());
  clock.advance(40ms);
  EXPECT_TRUE(pin.done());
  EXPECT_TRUE(large.done());
  EXPECT_TRUE(compact.done());
  EXPECT_EQ(window.rect.size(), QSize(500, 392)) << "large, then compact, in that order";
  EXPECT_EQ(window.resizes, 3);
}

TEST_F(WindowServiceTest, WindowStateTransitions) {
  // Sign-out while floating: (dashboard, none) before the login layout.
  run(cubit.restoreDashboardForUnscheduledShift());
  EXPECT_EQ(cubit.state().pendingAction, AppWindowPendingAction::startUnscheduledShift);
  EXPECT_FALSE(cubit.state().isFloating());
  run(cubit.enterFloatingOverlay());
  EXPECT_EQ(cubit.state().pendingAction, AppWindowPendingAction::none) << "floating clears the action";
  run(cubit.enterLoginLayout());
  EXPECT_EQ(cubit.state(), AppWindowState{});
  EXPECT_EQ(window.rect.size(), QSize(600, 560));
  EXPECT_FALSE(window.above);

  // From floating, the strip's hand-over restores the dashboard with the action.
  run(service.applyDashboardLayout());
  run(cubit.enterFloatingOverlay());
  run(cubit.restoreDashboardForUnscheduledShift());
  EXPECT_EQ(cubit.state(), (AppWindowState{AppWindowMode::dashboard, AppWindowPendingAction::startUnscheduledShift}));
  cubit.clearPendingAction();
  EXPECT_EQ(cubit.state().pendingAction, AppWindowPendingAction::none);
}

TEST(SettingsTest, TheMiniTrackerModeDefaultsToVisibleAndStoresOnlyChanges) {
  testing::InMemoryPreferencesStore preferences;
  AppSettingsStore store(preferences);
  SettingsCubit settings(store);
  EXPECT_TRUE(settings.state().miniTrackerVisible());
  testing::runToCompletion(settings.setMiniTrackerMode(MiniTrackerMode::visible));
  EXPECT_FALSE(preferences.contains("mini_tracker_mode")) << "the checked entry changes nothing";
  testing::runToCompletion(settings.setMiniTrackerMode(MiniTrackerMode::hidden));
  EXPECT_EQ(preferences.getString("mini_tracker_mode"), QStringLiteral("hidden"));
  EXPECT_FALSE(SettingsCubit(store).state().miniTrackerVisible()) << "read back at the next start";
  preferences.setString("mini_tracker_mode", "sideways");
  EXPECT_TRUE(SettingsCubit(store).state().miniTrackerVisible());
}

TEST_F(WindowServiceTest, HidingWithoutATrayMinimisesSoTheWindowStaysReachable) {
  service.hideWindow();
  EXPECT_TRUE(window.visible);
  EXPECT_TRUE(window.minimized);
  window.minimized = false;
  service.setTrayAvailable([] { return true; });
  service.hideWindow();
  EXPECT_FALSE(window.visible);
}

// The strip hidden from its own menu, with or without a tray to hide into:
// every way back (the tray's "Show" and its other click, a second start, the
// instance channel all ask for the dashboard) brings a visible, restored
// window at the first request, and a strip minimised without a tray is on
// the taskbar meanwhile.
TEST_F(WindowServiceTest, TheStripHiddenFromItsMenuComesBackAtTheFirstShow) {
  for (const bool tray : {true, false}) {
    SCOPED_TRACE(tray ? "with a tray" : "without a tray");
    RecordingWindow w;
    SlowForeground fg{clock};
    SystemOverlayZOrderGuard zGuard{fg, clock};
    WindowManagerService windows{w, preferences, fg, zGuard, clock};
    AppWindowCubit windowCubit{windows};
    windows.setTrayAvailable([tray] { return tray; });
    run(windows.applyDashboardLayout());
    run(windowCubit.enterFloatingOverlay());
    windowCubit.hideWindow();
    if (tray) {
      EXPECT_FALSE(w.visible);
    } else {
      EXPECT_TRUE(w.minimized);
      EXPECT_FALSE(w.skipTaskbar) << "a minimised strip off the taskbar cannot be reached";
    }
    const int focusedBefore = w.focused;
    run(windowCubit.restoreDashboard());
    EXPECT_TRUE(w.visible);
    EXPECT_FALSE(w.minimized);
    EXPECT_GT(w.focused, focusedBefore);
    EXPECT_FALSE(windowCubit.state().isFloating());
    EXPECT_EQ(w.rect.size(), QSize(500, 392));

    // Hidden again from the dashboard: the next "Show" brings it back too.
    windowCubit.hideWindow();
    run(windowCubit.restoreDashboard());
    EXPECT_TRUE(w.visible);
    EXPECT_FALSE(w.minimized);
  }
}

}  // namespace
}  // namespace corvantix

namespace corvantix {
namespace {

// A resume action that only counts its calls.
std::function<QCoro::Task<>()> counting(int& reports) {
  return [&reports]() -> QCoro::Task<> {
    ++reports;
    co_return;
  };
}

// Suspension is a wall clock that jumped while no timer fired: the next
// two-second tick sees the whole gap.
TEST(SystemResumeDetectorTest, ATickTwentySecondsLateReportsOnceAndOnlyThen) {
  struct Case {
    std::chrono::milliseconds jump;
    int reports;
  };
  for (const Case& c : {Case{0ms, 0}, Case{17900ms, 0}, Case{18000ms, 1}, Case{600s, 1}}) {
    testing::VirtualClock clock;
    int reports = 0;
    SystemResumeDetector detector(counting(reports), clock, clock);
    detector.start();
    detector.start();  // a second start adds no second timer
    clock.advance(4s);
    clock.suspend(c.jump);
    clock.advance(2s);
    clock.advance(10s);
    EXPECT_EQ(reports, c.reports) << c.jump.count() << " ms";
  }
}

// A wall clock stepped forward or back (NTP, the user) without any sleep is
// no resume: the window is not pinned to the front for it.
TEST(SystemResumeDetectorTest, AWallClockStepWithoutSleepReportsNothing) {
  testing::VirtualClock clock;
  int reports = 0;
  SystemResumeDetector detector(counting(reports), clock, clock);
  detector.start();
  clock.advance(4s);
  for (const auto step :
       {std::chrono::milliseconds(25s), std::chrono::milliseconds(1h), -std::chrono::milliseconds(1h)}) {
    clock.jumpWallClock(step);
    clock.advance(4s);
  }
  EXPECT_EQ(reports, 0);
  clock.suspend(30s);
  clock.advance(2s);
  EXPECT_EQ(reports, 1) << "a real sleep after the steps still counts";
}

TEST(SystemResumeDetectorTest, TheFirstTickAndATickDuringAReportReportNothing) {
  testing::VirtualClock clock;
  int reports = 0;
  // The resume action takes 30 s (the window service waits on the host).
  SystemResumeDetector detector(
      [&]() -> QCoro::Task<> {
        ++reports;
        co_await clock.delay(30s);
      },
      clock, clock);
  detector.start();
  clock.suspend(60s);
  clock.advance(2s);
  EXPECT_EQ(reports, 0) << "the first tick has nothing to be late against";
  clock.advance(2s);
  clock.suspend(25s);
  clock.advance(2s);
  EXPECT_EQ(reports, 1);
  clock.suspend(25s);
  clock.advance(2s);
  EXPECT_EQ(reports, 1) << "a report still running takes no second one";
  clock.advance(40s);
  clock.suspend(25s);
  clock.advance(2s);
  EXPECT_EQ(reports, 2);
}

}  // namespace
}  // namespace corvantix
