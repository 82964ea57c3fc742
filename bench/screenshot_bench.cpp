// Screenshot capture and compression on a real X server, with a screen full
// of text: the raw route (pixels read on a worker, JPEG on a worker) and the
// PNG route (the pixels encoded as a capture tool's PNG, decoded again), the
// JPEG size, and the longest time the event loop was blocked meanwhile.
//
//   XVFB_SCREEN=1920x1080x24 scripts/with-xvfb.sh build/bin/screenshot_bench [runs]
//   XVFB_SCREEN=3840x2160x24 scripts/with-xvfb.sh build/bin/screenshot_bench [runs]
#include "data/datasources/platform/jpeg_compressor.h"
#include "data/datasources/platform/screen_capturer_service.h"
#include "infrastructure/linux/x11_screen_grabber.h"
#include "task_runner.h"
#include "text_window.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace corvantix;

namespace {

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void pump(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
  testing::TextWindow window;
  window.setGeometry(QGuiApplication::primaryScreen()->geometry());
  window.show();
  pump(500);

  ScreenCapturerService capturer;
  std::vector<double> grabMs, rawMs, pngMs, totalMs, blockedMs;
  qsizetype jpegBytes = 0;
  for (int i = 0; i < runs; ++i) {
    // The event loop's longest gap while a capture and compression run.
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
      sinceTick.restart();
    });
    sinceTick.start();
    ticker.start();
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    step.start();
    const std::optional<CaptureFrame> frame = testing::runToCompletion(capturer.captureScreen(), 30000);
    grabMs.push_back(step.nsecsElapsed() / 1e6);
    if (!frame) {
      std::fprintf(stderr, "no frame: is this an X display?\n");
      return 1;
    }
    step.restart();
    const QByteArray jpeg = testing::runToCompletion(compressToJpegOffThread(*frame), 30000);
    rawMs.push_back(step.nsecsElapsed() / 1e6);
    totalMs.push_back(total.nsecsElapsed() / 1e6);
    ticker.stop();
    blockedMs.push_back(longest);
    jpegBytes = jpeg.size();

    // The PNG route, off the event loop's clock: encode as a tool would, then decode and compress.
    const QImage& image = std::get<RawCaptureFrame>(*frame).image;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    step.restart();
    const QByteArray viaPng = compressToJpeg(EncodedCaptureFrame{png});
    pngMs.push_back(step.nsecsElapsed() / 1e6);
    if (viaPng != jpeg) std::fprintf(stderr, "note: the PNG route gave a different JPEG\n");
  }
  // The read alone, both ways, in the same run: wall time and this
  // thread's CPU (the X server's own work is in the wall time).
  const QRect screenArea = QGuiApplication::primaryScreen()->geometry();
  std::vector<double> socketMs, socketCpuMs, sharedMs, sharedCpuMs;
  bool same = true;
  for (int i = 0; i < runs; ++i) {
    for (const X11ReadPath path : {X11ReadPath::socketOnly, X11ReadPath::sharedMemoryOnly}) {
      const double cpuBefore = threadCpuMs();
      QElapsedTimer wall;
      wall.start();
      const QImage image = grabX11Area(screenArea, path);
      const double ms = wall.nsecsElapsed() / 1e6;
      const double cpu = threadCpuMs() - cpuBefore;
      if (image.isNull()) {
        std::fprintf(stderr, "no pixels read (%s)\n", path == X11ReadPath::socketOnly ? "socket" : "MIT-SHM");
        return 1;
      }
      if (path == X11ReadPath::socketOnly) {
        socketMs.push_back(ms);
        socketCpuMs.push_back(cpu);
        if (i == 0) same = image == grabX11Area(screenArea, X11ReadPath::sharedMemoryOnly);
      } else {
        sharedMs.push_back(ms);
        sharedCpuMs.push_back(cpu);
      }
    }
  }

  const QSize size = QGuiApplication::primaryScreen()->size();
  std::printf("screen %dx%d, %d runs (medians)\n", size.width(), size.height(), runs);
  std::printf("  read, through the socket %7.1f ms (this thread's CPU %.1f ms)\n", median(socketMs),
              median(socketCpuMs));
  std::printf("  read, through MIT-SHM    %7.1f ms (this thread's CPU %.1f ms)%s\n", median(sharedMs),
              median(sharedCpuMs), same ? "" : "  -- THE PIXELS DIFFER");
  std::printf("  grab (worker)            %7.1f ms\n", median(grabMs));
  std::printf("  compress, raw frame      %7.1f ms\n", median(rawMs));
  std::printf("  grab + compress          %7.1f ms\n", median(totalMs));
  std::printf("  compress, PNG frame      %7.1f ms (decode + JPEG; the PNG encode not counted)\n", median(pngMs));
  std::printf("  JPEG size                %7lld bytes\n", static_cast<long long>(jpegBytes));
  std::printf("  event loop blocked, max  %7.1f ms (median of the runs' longest gaps; worst %.1f ms)\n",
              median(blockedMs), *std::max_element(blockedMs.begin(), blockedMs.end()));
  return 0;
}
