// batch_queue_worker: the application's activity batch queue in a process
// of its own, for the tests that kill it with SIGKILL.
//
//   CORVANTIX_TOKEN=… batch_queue_worker <app folder> <base url> enqueue <count> <first start, epoch s>
//     sends <count> one-minute batches (each queued when it cannot be sent), prints "queued <count>" and waits
//   CORVANTIX_TOKEN=… batch_queue_worker <app folder> <base url> drain
//     prints "draining", sends the queue, prints "drained <rows left>"; exit status 0 when none are left
#include "core/network/qt_http_client.h"
#include "core/network/retry_http_client.h"
#include "core/time/scheduler.h"
#include "data/datasources/local/activity_batch_dao.h"
#include "data/datasources/local/database_manager.h"
#include "data/datasources/remote/desktop_tracking_api_client.h"
#include "domain/services/activity_batch_upload_service_impl.h"
#include "in_memory_preferences_store.h"
#include "standin_sign_in.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

using namespace corvantix;
using testing::runToCompletion;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) return 2;
  auto db = runToCompletion(DatabaseManager::create(AppPaths::resolveAt(args[1]), QStringLiteral("1")));
  ActivityBatchDao queue(*db);

  testing::InMemoryPreferencesStore preferences;
  auto storage = testing::workerLogin(preferences, args[2]);

  QtScheduler scheduler;
  const bool enqueue = args[3] == QLatin1String("enqueue");
  // Queuing needs no retries; draining goes through the application's stack.
  DesktopTrackingApiClient client(*storage,
                                  enqueue ? std::make_unique<QtHttpClient>() : createDesktopHttpClient(scheduler));
  ActivityBatchUploadServiceImpl service(
      client, queue, [&] { return storage->isConfigured(); }, scheduler, defaultUuidGenerator());
  if (enqueue) {
    const int count = args.value(4).toInt();
    const qint64 first = args.value(5).toLongLong();
    for (int i = 0; i < count; ++i) {
      ActivityBatchPayload batch;
      batch.intervalStart = QDateTime::fromSecsSinceEpoch(first + i * 60LL);
      batch.intervalEnd = batch.intervalStart.addSecs(60);
      batch.trackedSeconds = 60;
      batch.activeSeconds = 30;
      runToCompletion(service.sendOrQueue(batch));
    }
    std::printf("queued %d\n", count);
    std::fflush(stdout);
    for (;;) QThread::sleep(60);  // until killed
  }
  std::printf("draining\n");
  std::fflush(stdout);
  runToCompletion(service.flushPending(), 600000);
  const std::size_t left = runToCompletion(queue.getAll()).size();
  std::printf("drained %zu\n", left);
  return left == 0 ? 0 : 1;
}
