// Draining a large offline backlog: 10,000 queued activity batches (about
// three weeks of a full-time user's batches) sent by the application's queue
// through its real HTTP stack to the stand-in service on loopback, one
// request at a time as the queue does. Reports the drain time and checks
// that the service holds every batch exactly once.
//
//   build/bin/batch_drain_bench [count]
#include "core/network/qt_http_client.h"
#include "core/network/retry_http_client.h"
#include "core/time/scheduler.h"
#include "data/datasources/local/activity_batch_dao.h"
#include "data/datasources/remote/desktop_tracking_api_client.h"
#include "domain/services/activity_batch_upload_service_impl.h"
#include "in_memory_credential_store.h"
#include "in_memory_preferences_store.h"
#include "standin_sign_in.h"
#include "task_runner.h"
#include "temp_database.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QLoggingCategory>

#include <cstdio>

using namespace corvantix;
using testing::runToCompletion;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;

  testing::StandinProcess standin;
  testing::InMemoryPreferencesStore preferences;
  auto storage =
      runToCompletion(AttendanceAuthStorage::create(preferences, std::make_shared<testing::InMemoryCredentialStore>()));
  testing::signInToStandin(standin, *storage);

  testing::TempDatabase db;
  ActivityBatchDao queue(*db.manager);
  const QDateTime first(QDate(2026, 3, 2), QTime(9, 0));
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < count; ++i) {
    ActivityBatchPayload batch;
    batch.intervalStart = first.addSecs(i * 60LL);
    batch.intervalEnd = batch.intervalStart.addSecs(60);
    batch.trackedSeconds = 60;
    batch.activeSeconds = 45;
    batch.mouseEvents = 12;
    batch.keyboardEvents = 80;
    batch.appUsage = {{"app", "code", "Code", 50}, {"website", "docs.qt.io", "Qt Documentation", 10}};
    runToCompletion(queue.insert(ActivityBatchModel::fromPayload(QString::number(i), batch)));
  }
  std::printf("queued %d batches in %lld ms\n", count, static_cast<long long>(timer.elapsed()));

  QtScheduler scheduler;
  DesktopTrackingApiClient client(*storage, createDesktopHttpClient(scheduler));
  ActivityBatchUploadServiceImpl service(
      client, queue, [&] { return storage->isConfigured(); }, scheduler, defaultUuidGenerator());
  timer.restart();
  // On a real event loop, which sleeps between events as the application's
  // does (the test runner polls).
  QCoro::waitFor(service.flushPending());
  const qint64 drainMs = timer.elapsed();
  const std::size_t left = runToCompletion(queue.getAll()).size();

  const QJsonObject stats = standin.stats();
  const QJsonArray batches = stats["batches"].toArray();
  int once = 0;
  for (const auto& entry : batches) once += entry.toObject()["received"].toInt() == 1 ? 1 : 0;
  std::printf("drained %d batches in %lld ms (%.2f ms each); %zu left in the queue\n", count,
              static_cast<long long>(drainMs), static_cast<double>(drainMs) / count, left);
  std::printf("the service holds %lld distinct batches, %d of them received exactly once, %d receipts in all\n",
              static_cast<long long>(batches.size()), once, stats["batches_received"].toInt());
  const bool ok = left == 0 && batches.size() == count && once == count;
  std::printf("%s\n", ok ? "OK" : "MISMATCH");
  return ok ? 0 : 1;
}
