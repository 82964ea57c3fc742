// What the dashboards cost with a big day: 2,000 screenshots and 5,000 apps
// on the stand-in, the whole application above the host in this process,
// on a real X display. Prints the time from choosing the Shots tab to the
// first thumbnails drawn, the longest frame while scrolling through every
// screenshot and every app, and the memory before and after.
// Usage: scripts/with-xvfb.sh build/bin/gallery_bench [screenshots] [apps]
#include "app_rig.h"
#include "presentation/blocs/apps_cubit.h"
#include "presentation/blocs/attendance_bloc.h"
#include "presentation/blocs/screenshots_cubit.h"
#include "standin_screenshots.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace corvantix;
using testing::AppRig;
using testing::StandinProcess;
using testing::UiDriver;

namespace {

double rssMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  status.open(QIODevice::ReadOnly);
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  return 0;
}

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Each frame, from the animation step to the swap: the time it took, and
// the GUI thread's own CPU time in it (the rest is waiting: the renderer,
// or the other threads of a two-core machine).
class FrameTimes {
 public:
  explicit FrameTimes(QQuickWindow& window) {
    QObject::connect(
        &window, &QQuickWindow::afterAnimating, &window,
        [this] {
          clock_.start();
          cpuAtStart_ = threadCpuMs();
        },
        Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
      if (clock_.isValid()) {
        frames_.push_back(clock_.nsecsElapsed() / 1e6);
        longestCpu_ = std::max(longestCpu_, threadCpuMs() - cpuAtStart_);
        // A frame the render thread draws without a new animation step is
        // not timed from the previous step.
        clock_.invalidate();
      }
      ++swaps_;
    });
  }
  [[nodiscard]] double longestCpu() const { return longestCpu_; }
  void reset() {
    frames_.clear();
    longestCpu_ = 0;
  }
  [[nodiscard]] int swaps() const { return swaps_; }
  [[nodiscard]] double longest() const {
    return frames_.empty() ? 0 : *std::max_element(frames_.begin(), frames_.end());
  }
  [[nodiscard]] double percentile(double p) const {
    if (frames_.empty()) return 0;
    std::vector<double> sorted = frames_;
    std::sort(sorted.begin(), sorted.end());
    return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))];
  }
  [[nodiscard]] std::size_t count() const { return frames_.size(); }
  [[nodiscard]] long over(double ms) const {
    return std::count_if(frames_.begin(), frames_.end(), [ms](double f) { return f > ms; });
  }

 private:
  QElapsedTimer clock_;
  std::vector<double> frames_;
  double cpuAtStart_ = 0;
  double longestCpu_ = 0;
  int swaps_ = 0;
};

void reportScroll(const char* what, std::size_t items, const QElapsedTimer& scrolling, const FrameTimes& frames) {
  std::printf(
      "scrolled through %zu %s in %.1f s: %zu frames, longest %.1f ms, 99th percentile %.1f ms, %ld over 16 ms; "
      "the GUI thread's own CPU at most %.1f ms in a frame\n",
      items, what, scrolling.elapsed() / 1000.0, frames.count(), frames.longest(), frames.percentile(0.99),
      frames.over(16), frames.longestCpu());
}

// Waits, asleep, until the window has drawn a frame (a busy wait would count
// its own polling as the GUI thread's work).
void waitForFrame(QQuickWindow& window) {
  QEventLoop loop;
  QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
  QTimer::singleShot(500, &loop, &QEventLoop::quit);
  window.update();
  loop.exec();
}

// Scrolls `view` down by `step` pixels a frame, as a quick wheel does, until
// `done`; waits for each frame to be drawn.
void scrollThrough(QQuickWindow& window, QObject* view, double step, const std::function<bool()>& done) {
  for (int guard = 0; guard < 200000; ++guard) {
    const double end = view->property("originY").toDouble() + view->property("contentHeight").toDouble() -
                       view->property("height").toDouble();
    const double y = view->property("contentY").toDouble();
    if (y >= end - 1 && done()) return;
    view->setProperty("contentY", std::min(y + step, std::max(end, view->property("originY").toDouble())));
    waitForFrame(window);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const int shots = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int apps = argc > 2 ? std::atoi(argv[2]) : 5000;

  StandinProcess standin;
  AppRig app(standin, {.signedIn = true});
  app.window.show();
  UiDriver& ui = app.ui;
  if (!UiDriver::waitFor([&] { return ui.shown("attendancePanel"); }, 15000)) return 1;

  // The day on the service: 50 different 1920 × 1080 screens, each sent 40
  // times under its own capture id.
  QList<QByteArray> distinct;
  for (int i = 0; i < 50; ++i) distinct << testing::screenLikeJpeg(i + 1, QSize(1920, 1080));
  QList<QByteArray> pictures;
  for (int i = 0; i < shots; ++i) pictures << distinct[i % distinct.size()];
  QElapsedTimer seeding;
  seeding.start();
  testing::uploadScreenshotsToStandin(app.registry.get<AttendanceAuthStorage>(), pictures, QDateTime::currentDateTime(),
                                      std::chrono::seconds(15));
  std::printf("seeded %d screenshots (%.1f MB) in %.1f s\n", shots,
              static_cast<double>(distinct.first().size()) * shots / 1e6, seeding.elapsed() / 1000.0);

  ui.click("navActivity");  // the large dashboard, as the Shots tab has it
  UiDriver::waitFor([&] { return app.windowSize() == QSize(600, 560); });
  UiDriver::wait(2000);
  const double signedIn = rssMiB();
  std::printf("signed in, Activity tab: RSS %.1f MiB\n", signedIn);

  FrameTimes frames(app.window);
  QElapsedTimer opening;
  opening.start();
  ui.click("navShots");
  const auto thumbnailReady = [&] {
    for (QObject* image : ui.findAll("screenshotThumbnail")) {
      if (image->property("status").toInt() == 1) return true;
    }
    return false;
  };
  UiDriver::waitFor(thumbnailReady, 10000);
  const int swapsBefore = frames.swaps();
  UiDriver::waitFor([&] { return frames.swaps() > swapsBefore; }, 1000);
  std::printf("Shots tab chosen → first thumbnail drawn: %lld ms\n", static_cast<long long>(opening.elapsed()));
  UiDriver::wait(1500);

  ScreenshotsCubit& gallery = *app.scope->screenshots();
  QObject* grid = ui.find("screenshotsGrid");
  frames.reset();
  QElapsedTimer scrolling;
  scrolling.start();
  scrollThrough(app.window, grid, 40, [&] { return !gallery.state().hasMore && !gallery.state().isLoadingMore; });
  reportScroll("screenshots", gallery.state().items.size(), scrolling, frames);
  UiDriver::wait(1500);
  const double afterShots = rssMiB();
  std::printf("after the screenshots: RSS %.1f MiB (%+.1f MiB over the signed-in window)\n", afterShots,
              afterShots - signedIn);

  // The apps list, all of it (the Activity tab shows it once the day has
  // something: a running shift).
  standin.control({{"synthetic_apps", apps}});
  app.scope->attendance()->add(AttendanceClockInRequested{});
  UiDriver::waitFor([&] { return isShiftActive(app.scope->attendance()->state().status()); }, 10000);
  ui.click("navActivity");
  UiDriver::waitFor([&] { return ui.shown("activityContent"); }, 10000);
  ui.click("segment_Apps");
  UiDriver::waitFor([&] { return ui.shown("appUsageCard"); }, 10000);
  AppsCubit& list = *app.scope->apps();
  QObject* page = ui.find("activityPage");
  frames.reset();
  scrolling.restart();
  scrollThrough(app.window, page, 40, [&] { return !list.state().hasMore && !list.state().isLoadingMore; });
  reportScroll("apps", list.state().items.size(), scrolling, frames);
  UiDriver::wait(1500);
  const double afterApps = rssMiB();
  std::printf("after the apps too: RSS %.1f MiB (%+.1f MiB over the signed-in window)\n", afterApps,
              afterApps - signedIn);
  return 0;
}
