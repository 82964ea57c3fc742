// The tracking engine's records across SIGKILL: a tracking process is killed
// at random moments and started again a little later, forty times. Every
// minute block it said it committed is in the database once, no second is
// counted twice (no minute holds more than 60 active seconds, no two time
// logs overlap, the total is at most the time tracked) and no time log is
// left open after the next start.
#include "data/datasources/local/database_manager.h"
#include "data/datasources/local/sql.h"
#include "task_runner.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <set>

namespace corvantix {
namespace {

using testing::runToCompletion;

struct WorkerRun {
  std::vector<QString> minutes;  // committed, as the process said
  qint64 activeInMinutes = 0;
  qint64 lastSecond = 0;  // the last tracked second it reported
};

WorkerRun runWorker(const QString& folder, qint64 start, const char* mode, int killAfterMs) {
  QProcess worker;
  worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  worker.start(QCoreApplication::applicationDirPath() + "/tracking_worker",
               {folder, QString::number(start), QString::fromLatin1(mode)});
  EXPECT_TRUE(worker.waitForStarted());
  if (killAfterMs >= 0) {
    QThread::msleep(killAfterMs);
    worker.kill();  // SIGKILL
  }
  EXPECT_TRUE(worker.waitForFinished(30000));
  WorkerRun run{{}, 0, start};
  for (const QByteArray& line : worker.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() == 3 && words[0] == "minute") {
      run.minutes.push_back(QString::fromLatin1(words[1]));
      run.activeInMinutes += words[2].toLongLong();
    } else if (words.size() == 2 && words[0] == "at") {
      run.lastSecond = words[1].toLongLong();
    }
  }
  return run;
}

TEST(TrackingKillTest, KillingTheEngineAtRandomMomentsLosesNoCommittedMinuteAndCountsNoSecondTwice) {
  constexpr int kKills = 40;
  QTemporaryDir folder;
  std::mt19937 random(20261216);
  qint64 start = QDateTime(QDate(2026, 3, 2), QTime(8, 59, 30)).toSecsSinceEpoch();
  std::vector<QString> committed;
  qint64 committedActive = 0;
  qint64 tracked = 0;  // seconds the killed runs tracked
  for (int i = 0; i < kKills; ++i) {
    const WorkerRun run = runWorker(folder.path(), start, "work", std::uniform_int_distribution<int>(100, 600)(random));
    committed.insert(committed.end(), run.minutes.begin(), run.minutes.end());
    committedActive += run.activeInMinutes;
    tracked += run.lastSecond - start + 1;  // it may have gone one second further than it said
    // Started again a moment to a minute and a half later.
    start = run.lastSecond + 2 + std::uniform_int_distribution<int>(0, 90)(random);
  }
  runWorker(folder.path(), start, "settle", -1);

  auto db = runToCompletion(DatabaseManager::create(AppPaths::resolveAt(folder.path()), QStringLiteral("1")));
  const auto minutes = sqlRows(db->database(), "SELECT id, captured_minute, active_seconds FROM timeline_minutes");
  std::set<QString> stored;
  std::set<QString> capturedMinutes;
  qint64 storedActive = 0;
  for (const SqlRow& row : minutes) {
    stored.insert(row["id"].toString());
    EXPECT_TRUE(capturedMinutes.insert(row["captured_minute"].toString()).second)
        << "two blocks for " << row["captured_minute"].toString().toStdString();
    EXPECT_LE(row["active_seconds"].toLongLong(), 60);
    storedActive += row["active_seconds"].toLongLong();
  }
  int lost = 0;
  for (const QString& id : committed) lost += stored.contains(id) ? 0 : 1;
  EXPECT_EQ(lost, 0);
  EXPECT_GE(stored.size(), committed.size());
  EXPECT_LE(storedActive, tracked) << "no second counted twice";

  const auto logs =
      sqlRows(db->database(), "SELECT start_time, end_time, duration_seconds FROM time_logs ORDER BY start_time");
  EXPECT_EQ(logs.size(), static_cast<std::size_t>(kKills)) << "one chunk per run";
  qint64 logged = 0;
  QString previousEnd;
  for (const SqlRow& row : logs) {
    ASSERT_FALSE(row["end_time"].isNull()) << "an open chunk was left after the next start";
    EXPECT_GE(row["start_time"].toString(), previousEnd) << "two chunks overlap";
    previousEnd = row["end_time"].toString();
    logged += row["duration_seconds"].toLongLong();
  }
  runToCompletion(db->close());
  std::cout << "kill -9 while tracking: " << kKills << " kills, " << tracked << " s tracked, " << committed.size()
            << " minute blocks committed (" << committedActive << " active s), " << stored.size() << " stored ("
            << storedActive << " active s), " << lost << " lost; " << logs.size() << " time logs, none open, " << logged
            << " s in them\n";
}

}  // namespace
}  // namespace corvantix
