// The screenshot queue across SIGKILL: a process capturing, uploading and
// purging is killed at random moments, again and again; every capture whose
// row was committed reaches the service, and at the end no row and no file
// is left. Captures the service received twice are counted and reported.
#include "core/network/qt_http_client.h"
#include "data/datasources/remote/attendance_auth_service.h"
#include "standin_process.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>

namespace corvantix {
namespace {

using testing::runToCompletion;

class ScreenshotQueueKillTest : public ::testing::Test {
 protected:
  ScreenshotQueueKillTest() {
    testing::VirtualClock clock;
    AttendanceAuthService auth(std::make_unique<QtHttpClient>(), clock);
    token_ = *runToCompletion(auth.login(standin.baseUrl(), "demo@corvantix.test", "Demo-Pass1!", "DEMO")).token;
  }

  std::unique_ptr<QProcess> startWorker(const QStringList& mode) {
    auto worker = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CORVANTIX_TOKEN", token_);
    worker->setProcessEnvironment(environment);
    worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker->start(QCoreApplication::applicationDirPath() + "/screenshot_queue_worker",
                  QStringList{folder_.path(), standin.baseUrl()} + mode);
    EXPECT_TRUE(worker->waitForStarted());
    return worker;
  }
  // Keeps the ids the worker said it committed; true when it said "done".
  bool collect(const QByteArray& out) {
    for (const QByteArray& line : out.split('\n')) {
      if (line.startsWith("stored ")) stored_.push_back(QString::fromLatin1(line.mid(7)));
    }
    return out.contains("done");
  }
  // Capture id → how many times the stand-in received it.
  std::map<QString, int> receipts() {
    std::map<QString, int> out;
    for (const auto& value : standin.stats()["screenshots"].toArray()) {
      out[value.toObject()["client_capture_id"].toString()] = value.toObject()["received"].toInt();
    }
    return out;
  }

  testing::StandinProcess standin;
  QTemporaryDir folder_;
  QString token_;
  std::vector<QString> stored_;
};

TEST_F(ScreenshotQueueKillTest, KillingCapturesAndUploadsAtRandomMomentsLosesNoCommittedScreenshot) {
  constexpr int kKills = 40;
  constexpr int kPerRun = 12;
  std::mt19937 random(20261216);
  // An undisturbed run sets the window for the kills.
  int window = 0;
  {
    QElapsedTimer timer;
    timer.start();
    auto worker = startWorker({"work", QString::number(kPerRun)});
    QByteArray out;
    while (!out.contains("done") && worker->waitForReadyRead(30000)) out += worker->readAllStandardOutput();
    ASSERT_TRUE(out.contains("done"));
    window = static_cast<int>(timer.elapsed());
    collect(out);
    worker->kill();
    worker->waitForFinished();
  }
  int midway = 0;
  for (int i = 0; i < kKills; ++i) {
    auto worker = startWorker({"work", QString::number(kPerRun)});
    QThread::msleep(std::uniform_int_distribution<int>(0, window)(random));
    worker->kill();  // SIGKILL
    worker->waitForFinished();
    if (!collect(worker->readAllStandardOutput())) ++midway;
  }
  // The next start sends what is left and clears the folder.
  auto drain = startWorker({"drain"});
  ASSERT_TRUE(drain->waitForFinished(120000));
  EXPECT_EQ(drain->exitCode(), 0) << drain->readAllStandardOutput().toStdString();

  const auto got = receipts();
  int missing = 0, duplicates = 0;
  for (const QString& id : stored_) {
    const auto it = got.find(id);
    if (it == got.end())
      ++missing;
    else
      duplicates += it->second - 1;
  }
  std::cout << "kill -9 while capturing and uploading screenshots: " << kKills << " kills (" << midway
            << " before the run was done), " << stored_.size() << " captures committed, " << got.size() << " received, "
            << duplicates << " received twice, " << missing << " never arrived\n";
  RecordProperty("duplicates", duplicates);
  EXPECT_EQ(missing, 0);
  EXPECT_GT(midway, kKills / 2) << "most kills landed while work was going on";
}

}  // namespace
}  // namespace corvantix
