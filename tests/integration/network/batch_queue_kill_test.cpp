// The batch queue across SIGKILL: queued rows outlive the process, and a
// drain killed at random moments loses nothing. Duplicates (a batch the
// server took whose row was not yet deleted) are counted and reported.
#include "core/network/qt_http_client.h"
#include "data/datasources/local/activity_batch_dao.h"
#include "data/datasources/remote/attendance_auth_service.h"
#include "standin_process.h"
#include "task_runner.h"
#include "temp_database.h"
#include "virtual_clock.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>

namespace corvantix {
namespace {

using testing::runToCompletion;

class BatchQueueKillTest : public ::testing::Test {
 protected:
  BatchQueueKillTest() {
    testing::VirtualClock clock;
    AttendanceAuthService auth(std::make_unique<QtHttpClient>(), clock);
    token_ = *runToCompletion(auth.login(standin.baseUrl(), "demo@corvantix.test", "Demo-Pass1!", "DEMO")).token;
  }

  // Starts the worker against `base` and waits until it printed `ready`.
  std::unique_ptr<QProcess> startWorker(const QString& base, const QStringList& mode, const QByteArray& ready) {
    auto worker = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CORVANTIX_TOKEN", token_);
    worker->setProcessEnvironment(environment);
    worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker->start(QCoreApplication::applicationDirPath() + "/batch_queue_worker",
                  QStringList{folder_.path(), base} + mode);
    QByteArray out;
    while (!out.contains(ready) && worker->waitForReadyRead(10000)) out += worker->readAll();
    EXPECT_TRUE(out.contains(ready)) << out.toStdString();
    return worker;
  }
  static void kill(QProcess& worker) {
    worker.kill();  // SIGKILL
    worker.waitForFinished();
  }
  // Runs a drain to its end; true when the queue was left empty.
  bool drain() {
    auto worker = startWorker(standin.baseUrl(), {"drain"}, "draining");
    return worker->waitForFinished(60000) && worker->exitCode() == 0;
  }
  std::size_t queued() {
    auto db = runToCompletion(DatabaseManager::create(AppPaths::resolveAt(folder_.path()), QStringLiteral("1")));
    ActivityBatchDao dao(*db);
    const std::size_t n = runToCompletion(dao.getAll()).size();
    runToCompletion(db->close());
    return n;
  }
  // A loopback address where nothing listens.
  static QString unreachable() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("http://127.0.0.1:%1/production/api/application/").arg(probe.serverPort());
  }
  // Batch start (UTC seconds) → how many times the stand-in received it.
  std::map<qint64, int> receipts() {
    std::map<qint64, int> out;
    for (const auto& value : standin.stats()["batches"].toArray()) {
      const QJsonObject entry = value.toObject();
      out[entry["started_at"].toInteger()] = entry["received"].toInt();
    }
    return out;
  }

  testing::StandinProcess standin;
  QTemporaryDir folder_;
  QString token_;
  const qint64 day_ = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc()).toSecsSinceEpoch();
};

TEST_F(BatchQueueKillTest, BatchesQueuedWhileTheServiceIsDownSurviveAKillAndArriveOnceInOrder) {
  standin.stop();
  auto worker = startWorker(standin.baseUrl(), {"enqueue", "3", QString::number(day_)}, "queued 3");
  kill(*worker);
  EXPECT_EQ(queued(), 3u);

  standin.start();
  ASSERT_TRUE(drain());
  EXPECT_EQ(queued(), 0u);
  const QJsonArray arrivals = standin.stats()["arrivals"].toArray();
  ASSERT_EQ(arrivals.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(arrivals[i].toInteger(), day_ + i * 60);
}

TEST_F(BatchQueueKillTest, KillingADrainAtRandomMomentsLosesNoBatch) {
  constexpr int kTrials = 50;
  int trials = 0;
  int window = 0;
  constexpr int kPerRound = 100;
  std::mt19937 random(20261215);
  qint64 next = day_;
  const auto seed = [&] {
    // Queued as the application does when the service cannot be reached.
    auto worker = startWorker(unreachable(), {"enqueue", QString::number(kPerRound), QString::number(next)},
                              "queued " + QByteArray::number(kPerRound));
    kill(*worker);
    next += kPerRound * 60LL;
  };
  // The first round drains undisturbed and sets the window for the kills.
  seed();
  {
    auto worker = startWorker(standin.baseUrl(), {"drain"}, "draining");
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(worker->waitForFinished(60000) && worker->exitCode() == 0);
    window = std::max<int>(5, static_cast<int>(timer.elapsed()));
  }

  // Kills that land after a drain finished or before it sent anything are
  // not counted as trials.
  int kills = 0;
  for (int attempt = 0; trials < kTrials && attempt < kTrials * 6; ++attempt) {
    if (queued() < kPerRound / 4) seed();
    const std::size_t before = queued();
    auto worker = startWorker(standin.baseUrl(), {"drain"}, "draining");
    QThread::msleep(std::uniform_int_distribution<int>(0, window)(random));
    kill(*worker);
    ++kills;
    const std::size_t after = queued();
    if (after > 0 && after < before) ++trials;
  }
  ASSERT_TRUE(drain());
  EXPECT_EQ(queued(), 0u);

  const auto got = receipts();
  int missing = 0, duplicates = 0;
  for (qint64 start = day_; start < next; start += 60) {
    const auto it = got.find(start);
    if (it == got.end())
      ++missing;
    else
      duplicates += it->second - 1;
  }
  std::cout << "kill -9 during drains: " << trials << " drains killed midway (" << kills << " kills), "
            << (next - day_) / 60 << " batches, " << duplicates << " received twice, " << missing << " never arrived\n";
  RecordProperty("duplicates", duplicates);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(static_cast<qint64>(got.size()), (next - day_) / 60);
  EXPECT_EQ(trials, kTrials);
}

}  // namespace
}  // namespace corvantix
