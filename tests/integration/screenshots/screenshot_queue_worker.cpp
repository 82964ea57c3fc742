// screenshot_queue_worker: the application's screenshot path — capture
// stored, uploaded, purged — in a process of its own, for the tests that
// kill it with SIGKILL.
//
//   CORVANTIX_TOKEN=… screenshot_queue_worker <app folder> <base url> work <count>
//     captures <count> screenshots 20 ms apart as the application does (each stored, then handed to the
//     upload, which purges what the service took); prints "stored <id>" once a capture's row is committed,
//     then "done" when nothing is pending, and waits
//   CORVANTIX_TOKEN=… screenshot_queue_worker <app folder> <base url> drain
//     runs the start-up clean-up and sends what is pending; prints "drained <rows> <files>" (what is left);
//     exit status 0 when no row and no file are left
#include "core/async/run_detached.h"
#include "core/network/retry_http_client.h"
#include "core/time/clock.h"
#include "core/time/scheduler.h"
#include "core/util/uuid.h"
#include "data/datasources/local/database_manager.h"
#include "data/datasources/remote/desktop_tracking_api_client.h"
#include "data/repositories/screenshot_repository_impl.h"
#include "domain/services/screenshot_upload_service.h"
#include "in_memory_preferences_store.h"
#include "screen_like.h"
#include "standin_sign_in.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QThread>

#include <cstdio>

using namespace corvantix;
using testing::runToCompletion;

namespace {

// A small picture of a screen: the capture path is the application's, only
// the pixels are made up.
class PictureCapturer final : public ScreenshotCapturer {
 public:
  QCoro::Task<std::optional<CaptureFrame>> captureScreen() override {
    co_return CaptureFrame{
        RawCaptureFrame{corvantix::testing::screenLikeImage(static_cast<int>(count_++), QSize(320, 200))}};
  }

 private:
  unsigned count_ = 0;
};

void say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) return 2;
  const AppPaths paths = AppPaths::resolveAt(args[1]);
  auto db = runToCompletion(DatabaseManager::create(paths, QStringLiteral("1")));
  ScreenshotDao dao(*db);

  testing::InMemoryPreferencesStore preferences;
  auto storage = testing::workerLogin(preferences, args[2]);
  DesktopTrackingSessionStore sessionStore(preferences);
  sessionStore.setWorking(true);

  SystemClock clock;
  QtScheduler scheduler;
  DesktopTrackingApiClient client(*storage, createDesktopHttpClient(scheduler));
  ScreenshotCleanupService cleanup(dao, paths.screenshotsDir, clock, scheduler);
  ScreenshotUploadServiceImpl uploads(
      ScreenshotUploadDependencies{client, dao, cleanup, *storage, sessionStore, scheduler, [] {}});
  const auto leftOver = [&] {
    const auto files = QDir(paths.screenshotsDir).entryList(QDir::Files).size();
    return std::pair{runToCompletion(dao.getAll()).size(), static_cast<std::size_t>(files)};
  };

  if (args[3] == QLatin1String("work")) {
    PictureCapturer capturer;
    ScreenshotRepositoryImpl repository(
        dao, paths, capturer, sessionStore, [&]() -> ScreenshotUploadService& { return uploads; },
        defaultUuidGenerator(), clock);
    const int count = args.value(4).toInt();
    for (int i = 0; i < count; ++i) {
      const ScreenshotEntity shot =
          runToCompletion(repository.captureAndStore(QDateTime::currentDateTime(), 3, 1, std::nullopt));
      say(QStringLiteral("stored ") + shot.id);
      testing::pumpUntil([] { return false; }, 20);  // the upload it started goes on meanwhile
    }
    testing::pumpUntil([&] { return runToCompletion(dao.getPendingUploads()).empty(); }, 60000);
    say(QStringLiteral("done"));
    for (;;) QThread::sleep(60);  // until killed
  }
  runToCompletion(cleanup.runCleanup());
  runToCompletion(uploads.flush(), 120000);
  const auto [rows, files] = leftOver();
  say(QStringLiteral("drained %1 %2").arg(rows).arg(files));
  return rows == 0 && files == 0 ? 0 : 1;
}
