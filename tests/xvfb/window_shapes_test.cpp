// The window shapes on a real X server with a window manager (Xvfb with
// openbox): sizes, fixed size hints, centring in the work area, and the
// "above" and "skip taskbar" states, read back from the window's properties.
#include "core/desktop/window_manager_service.h"
#include "core/time/scheduler.h"
#include "in_memory_preferences_store.h"
#include "infrastructure/linux/qt_window_manager.h"
#include "task_runner.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using namespace std::chrono_literals;

QString xprop(QWindow& window, const QStringList& properties) {
  QProcess p;
  p.start("xprop", QStringList{"-id", QString::number(window.winId())} + properties);
  p.waitForFinished(5000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// What the window manager placed: the frame's position and size as xwininfo sees them.
QRect managedGeometry(QWindow& window) {
  QProcess p;
  p.start("xwininfo", {"-id", QString::number(window.winId())});
  p.waitForFinished(5000);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const auto value = [&out](const char* label) {
    return QRegularExpression(QString::fromLatin1(label) + ":\\s+(-?\\d+)").match(out).captured(1).toInt();
  };
  return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
}

// The host's channel answers later; the level itself is the host's test.
class LaterForeground final : public DesktopForeground {
 public:
  explicit LaterForeground(Scheduler& scheduler) : scheduler_(scheduler) {}
  QCoro::Task<> setAboveSystemBars(bool) override { co_await scheduler_.delay(10ms); }
  QCoro::Task<> activate() override { co_await scheduler_.delay(10ms); }

 private:
  Scheduler& scheduler_;
};

class WindowShapesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.setFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(500, 360);
    window.show();
    ASSERT_TRUE(testing::pumpUntil([&] { return window.isExposed(); }));
  }
  void run(QCoro::Task<> task) {
    testing::runToCompletion(std::move(task));
    testing::pumpUntil([] { return false; }, 300);  // the window manager acts
  }
  [[nodiscard]] QRect workArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

  QQuickWindow window;
  QtScheduler scheduler;
  QtWindowManager manager{window};
  testing::InMemoryPreferencesStore preferences;
  LaterForeground foreground{scheduler};
  SystemOverlayZOrderGuard guard{foreground, scheduler};
  WindowManagerService service{manager, preferences, foreground, guard, scheduler};
};

TEST_F(WindowShapesTest, EachShapeIsAFixedSizeCentredInTheWorkArea) {
  const struct {
    const char* name;
    std::function<QCoro::Task<>()> apply;
    QSize size;
  } shapes[] = {
      {"login", [&] { return service.enterLoginLayout(false); }, {600, 560}},
      {"compact", [&] { return service.applyDashboardLayout(); }, {500, 392}},
      {"large", [&] { return service.ensureLargeDashboard(); }, {600, 560}},
      {"compact again", [&] { return service.ensureCompactDashboard(); }, {500, 392}},
  };
  for (const auto& shape : shapes) {
    run(shape.apply());
    const QRect placed = managedGeometry(window);
    EXPECT_EQ(placed.size(), shape.size) << shape.name;
    EXPECT_EQ(placed.center(), workArea().center()) << shape.name << " placed at " << placed.x() << "," << placed.y();
    const QString hints = xprop(window, {"WM_NORMAL_HINTS"});
    const QString fixed = QStringLiteral("%1 by %2").arg(shape.size.width()).arg(shape.size.height());
    EXPECT_TRUE(hints.contains("program specified minimum size: " + fixed)) << shape.name << hints.toStdString();
    EXPECT_TRUE(hints.contains("program specified maximum size: " + fixed)) << shape.name << hints.toStdString();
  }
}

TEST_F(WindowShapesTest, TheFloatingStripIsAboveAndOffTheTaskbarUntilItLeaves) {
  run(service.applyDashboardLayout());
  EXPECT_FALSE(xprop(window, {"_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE"));
  run(service.enterFloatingOverlay({}));
  const QString states = xprop(window, {"_NET_WM_STATE"});
  EXPECT_TRUE(states.contains("_NET_WM_STATE_ABOVE")) << states.toStdString();
  EXPECT_TRUE(states.contains("_NET_WM_STATE_SKIP_TASKBAR")) << states.toStdString();
  const QRect strip = managedGeometry(window);
  EXPECT_EQ(strip.size(), QSize(240, 48));
  EXPECT_EQ(strip.bottomRight(), workArea().bottomRight()) << "bottom-right of the work area";

  run(service.restoreDashboard());
  const QString after = xprop(window, {"_NET_WM_STATE"});
  EXPECT_FALSE(after.contains("_NET_WM_STATE_ABOVE")) << after.toStdString();
  EXPECT_FALSE(after.contains("_NET_WM_STATE_SKIP_TASKBAR")) << after.toStdString();
  EXPECT_EQ(managedGeometry(window).size(), QSize(500, 392));
}

TEST_F(WindowShapesTest, HiddenAndShownAgainTheStripKeepsItsStates) {
  service.setTrayAvailable([] { return true; });
  run(service.enterFloatingOverlay({}));
  service.hideWindow();
  testing::pumpUntil([] { return false; }, 200);
  EXPECT_FALSE(window.isVisible());
  run(service.showAndFocusDashboard());  // floating: back to the dashboard
  EXPECT_FALSE(xprop(window, {"_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE"));
  run(service.enterFloatingOverlay({}));
  service.hideWindow();
  manager.show();
  testing::pumpUntil([] { return false; }, 300);
  const QString states = xprop(window, {"_NET_WM_STATE"});
  EXPECT_TRUE(states.contains("_NET_WM_STATE_ABOVE")) << states.toStdString();
  EXPECT_TRUE(states.contains("_NET_WM_STATE_SKIP_TASKBAR")) << states.toStdString();
}

}  // namespace
}  // namespace corvantix
