// A failing disk under the tracker: SQLite writes refused with an I/O error
// or "disk full" (a VFS over the system's), and a screenshot folder that
// cannot be written. What was committed before stays, the work goes on, and
// what could not be saved is saved once the disk works again or leaves
// nothing half-written behind.
#include "core/errors/exceptions.h"
#include "data/datasources/local/activity_batch_dao.h"
#include "data/datasources/local/screenshot_dao.h"
#include "data/datasources/local/sql.h"
#include "data/repositories/screenshot_repository_impl.h"
#include "domain/services/activity_batch_upload_service_impl.h"
#include "faulty_sqlite_vfs.h"
#include "in_memory_preferences_store.h"
#include "screen_like.h"
#include "tracking_rig.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QImage>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <set>

namespace corvantix {
namespace {

using namespace std::chrono_literals;
using testing::FaultySqliteVfs;
using testing::runToCompletion;

std::size_t count(const QSqlDatabase& db, const QString& table) {
  return static_cast<std::size_t>(sqlRows(db, "SELECT COUNT(*) AS n FROM " + table).front()["n"].toLongLong());
}
bool intact(const QSqlDatabase& db) {
  return sqlRows(db, QStringLiteral("PRAGMA integrity_check")).front().first().toString() == "ok";
}

class DiskFaultTest : public ::testing::TestWithParam<FaultySqliteVfs::Fault> {
 protected:
  FaultySqliteVfs vfs;  // before anything opens a database
};

TEST_P(DiskFaultTest, TrackingGoesOnWhileMinutesCannotBeSavedAndSavesThemWhenTheDiskWorksAgain) {
  testing::TrackingRig rig;
  const auto typing = [&rig] { rig.desktop.type(); };
  rig.await(rig.orchestrator.initialize());
  rig.await(rig.orchestrator.startSession(QStringLiteral("task")));
  rig.run(120s, typing);
  const QSqlDatabase db = rig.db.manager->database();
  ASSERT_EQ(count(db, "timeline_minutes"), 2u);

  vfs.fail(GetParam());
  rig.run(180s, typing);
  EXPECT_GT(vfs.refused(), 0);
  EXPECT_TRUE(rig.orchestrator.isTracking()) << "tracking goes on";

  vfs.fail(FaultySqliteVfs::Fault::none);
  rig.run(60s, typing);
  EXPECT_EQ(count(db, "timeline_minutes"), 6u) << "the three minutes kept while the disk failed, and the next";
  double active = 0;
  for (const SqlRow& row : sqlRows(db, "SELECT active_seconds FROM timeline_minutes")) {
    active += row["active_seconds"].toDouble();
  }
  EXPECT_GE(active, 6 * 60 - 2) << "the user typed all along";
  rig.await(rig.orchestrator.stopSession());
  EXPECT_EQ(count(db, "time_logs"), 1u);
  EXPECT_TRUE(intact(db));
}

// The activity batch queue: a batch that could not be sent and that the disk
// will not store is kept in memory, stored and sent once the disk works.
TEST_P(DiskFaultTest, ABatchTheQueueCannotStoreIsKeptAndSentLater) {
  class OfflineService final : public ActivityBatchPoster {
   public:
    QCoro::Task<> postActivityBatch(nlohmann::ordered_json body) override {
      co_await QCoro::sleepFor(5ms);  // an answer comes later, as from the network
      if (down) throw SocketException(QStringLiteral("connection refused"));
      posted.push_back(body["started_at"].get<std::string>());
    }
    bool down = true;
    std::vector<std::string> posted;
  } service;
  const auto batch = [](int minute) {
    ActivityBatchPayload p;
    p.intervalStart = QDateTime(QDate(2026, 3, 2), QTime(9, minute), QTimeZone::utc());
    p.intervalEnd = p.intervalStart.addSecs(60);
    p.trackedSeconds = p.activeSeconds = 60;
    return p;
  };
  testing::TempDatabase db;
  ActivityBatchDao queue{*db.manager};
  testing::VirtualClock clock;
  ActivityBatchUploadServiceImpl uploads{service, queue, [] { return true; }, clock, defaultUuidGenerator()};
  runToCompletion(uploads.sendOrQueue(batch(0)));
  ASSERT_EQ(runToCompletion(queue.getAll()).size(), 1u);

  vfs.fail(GetParam());
  runToCompletion(uploads.sendOrQueue(batch(1)));  // neither sent nor stored: kept
  runToCompletion(uploads.flushPending());         // the disk still refuses
  vfs.fail(FaultySqliteVfs::Fault::none);
  EXPECT_EQ(runToCompletion(queue.getAll()).size(), 1u);

  service.down = false;
  runToCompletion(uploads.flushPending());
  EXPECT_EQ(service.posted, (std::vector<std::string>{"2026-03-02T09:00:00Z", "2026-03-02T09:01:00Z"}));
  EXPECT_EQ(runToCompletion(queue.getAll()).size(), 0u);
  EXPECT_TRUE(intact(db.manager->database()));
}

// A service that takes batches a little later on the rig's virtual time, or
// refuses them while down.
class LateBatchService final : public ActivityBatchPoster {
 public:
  explicit LateBatchService(Scheduler& scheduler) : scheduler_(scheduler) {}
  QCoro::Task<> postActivityBatch(nlohmann::ordered_json body) override {
    co_await scheduler_.delay(200ms);
    if (down) throw SocketException(QStringLiteral("connection refused"));
    posted.push_back(std::move(body));
  }
  bool down = false;
  std::vector<nlohmann::ordered_json> posted;

 private:
  Scheduler& scheduler_;
};

// Batches queued while offline, then the network back and the disk failing:
// the queued rows are accepted by the service but cannot be deleted. None is
// posted twice, the new batches do not cover the earlier stretches again,
// and the rows go once the disk works.
TEST_P(DiskFaultTest, EachWorkedSecondReachesTheServiceOnceWhileSentRowsCannotBeDeleted) {
  testing::TrackingRig rig;
  LateBatchService service(rig.clock);
  ActivityBatchDao queue{*rig.db.manager};
  ActivityBatchUploadServiceImpl uploads{service, queue, [] { return true; }, rig.clock, defaultUuidGenerator()};
  rig.uploads.delegate = &uploads;
  const auto typing = [&rig] { rig.desktop.type(); };
  const auto workAMinuteAndReport = [&] {
    rig.run(60s, typing);
    rig.await(rig.orchestrator.flushActivityBatch());
  };
  rig.await(rig.orchestrator.initialize());
  rig.await(rig.orchestrator.startSession(QStringLiteral("task")));
  service.down = true;
  workAMinuteAndReport();
  workAMinuteAndReport();
  ASSERT_EQ(runToCompletion(queue.getAll()).size(), 2u);

  service.down = false;
  vfs.fail(GetParam());
  for (int minute = 0; minute < 3; ++minute) {
    workAMinuteAndReport();
    rig.await(uploads.flushPending());  // the periodic retry
  }
  EXPECT_GT(vfs.refused(), 0);
  vfs.fail(FaultySqliteVfs::Fault::none);
  rig.await(uploads.flushPending());
  rig.await(rig.orchestrator.stopSession());
  EXPECT_EQ(runToCompletion(queue.getAll()).size(), 0u) << "the delivered rows are deleted once the disk works";

  qint64 active = 0;
  std::set<std::string> starts;
  for (const auto& body : service.posted) {
    active += body["active_seconds"].get<qint64>();
    EXPECT_TRUE(starts.insert(body["started_at"].get<std::string>()).second)
        << "posted twice: " << body["started_at"].get<std::string>();
  }
  EXPECT_EQ(active, rig.orchestrator.trackedActiveSeconds()) << "each active second the engine counted, once";
  EXPECT_GE(active, 5 * 60 - 2) << "the user typed all along";
  EXPECT_TRUE(intact(rig.db.manager->database()));
}

// Batches kept in memory because the disk refused them belong to the user
// who made them: at sign-out they go to that user's queue if the disk lets
// them, and are dropped otherwise; the next user never sends them.
TEST_P(DiskFaultTest, BatchesKeptInMemoryAreNeverCarriedToTheNextUser) {
  for (const bool diskBackAtSignOut : {false, true}) {
    SCOPED_TRACE(diskBackAtSignOut ? "the disk works again at sign-out" : "the disk still fails at sign-out");
    testing::VirtualClock clock;
    LateBatchService service(clock);
    testing::TempDatabase db;
    ActivityBatchDao queue{*db.manager};
    ActivityBatchUploadServiceImpl uploads{service, queue, [] { return true; }, clock, defaultUuidGenerator()};
    ActivityBatchPayload batch;
    batch.intervalStart = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    batch.intervalEnd = batch.intervalStart.addSecs(60);
    batch.trackedSeconds = batch.activeSeconds = 60;

    service.down = true;
    vfs.fail(GetParam());
    testing::TaskProbe<void> sending(uploads.sendOrQueue(batch));
    clock.advance(1s);
    ASSERT_TRUE(sending.done());
    if (diskBackAtSignOut) vfs.fail(FaultySqliteVfs::Fault::none);
    runToCompletion(uploads.signedOut());
    vfs.fail(FaultySqliteVfs::Fault::none);
    EXPECT_EQ(runToCompletion(queue.getAll()).size(), diskBackAtSignOut ? 1u : 0u)
        << "kept in the leaving user's own queue when the disk lets it";
    // The next user's database is another file.
    for (const ActivityBatchModel& row : runToCompletion(queue.getAll())) runToCompletion(queue.deleteById(row.id));

    // The next user signs in and their queue is sent.
    service.down = false;
    testing::TaskProbe<void> flushing(uploads.flushPending());
    clock.advance(1s);
    ASSERT_TRUE(flushing.done());
    EXPECT_TRUE(service.posted.empty()) << "the previous user's batch was sent as the next user's work";
  }
}

// A screenshot is a file and its row: a failure of either leaves neither.
class ScreenshotDiskFaultTest : public DiskFaultTest {
 protected:
  class Capturer final : public ScreenshotCapturer {
   public:
    QCoro::Task<std::optional<CaptureFrame>> captureScreen() override {
      co_return CaptureFrame{RawCaptureFrame{testing::screenLikeImage(3, QSize(64, 40))}};
    }
  };
  class NoUploads final : public ScreenshotUploadService {
   public:
    QCoro::Task<> flush() override { co_return; }
    QCoro::Task<> uploadCaptured(ScreenshotEntity) override { co_return; }
  };
  // What the capture failed with; empty when it did not.
  QString captureFailure(const AppPaths& where) {
    ScreenshotRepositoryImpl repository(
        dao, where, capturer, sessionStore, [this]() -> ScreenshotUploadService& { return uploads; },
        defaultUuidGenerator(), clock);
    try {
      runToCompletion(repository.captureAndStore(clock.now(), 1, 1, std::nullopt));
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what());
    }
    return {};
  }
  std::size_t files() const { return QDir(paths.screenshotsDir).entryList(QDir::Files | QDir::Hidden).size(); }

  testing::VirtualClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
  testing::TempDatabase db;
  AppPaths paths = AppPaths::resolveAt(db.dir.filePath("app"));
  ScreenshotDao dao{*db.manager};
  testing::InMemoryPreferencesStore preferences;
  DesktopTrackingSessionStore sessionStore{preferences};
  Capturer capturer;
  NoUploads uploads;
};

TEST_P(ScreenshotDiskFaultTest, ARowThatCannotBeSavedTakesItsPictureWithIt) {
  ASSERT_EQ(captureFailure(paths), QString());
  ASSERT_EQ(files(), 1u);

  vfs.fail(GetParam());
  EXPECT_NE(captureFailure(paths), QString());
  EXPECT_EQ(files(), 1u) << "no picture without its row";
  vfs.fail(FaultySqliteVfs::Fault::none);
  EXPECT_EQ(runToCompletion(dao.getAll()).size(), 1u);
  EXPECT_TRUE(intact(db.manager->database()));
}

TEST_F(ScreenshotDiskFaultTest, APictureThatCannotBeWrittenLeavesNoRowAndNoFile) {
  // A folder that cannot be made (its parent is a file): refused even to root.
  QFile blocker(db.dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  AppPaths unwritable = paths;
  unwritable.screenshotsDir = db.dir.filePath("blocker/screenshots");
  const QString failure = captureFailure(unwritable);
  EXPECT_TRUE(failure.startsWith("Cannot write")) << failure.toStdString();
  EXPECT_EQ(runToCompletion(dao.getAll()).size(), 0u);
  EXPECT_EQ(files(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFaultTest,
                         ::testing::Values(FaultySqliteVfs::Fault::ioError, FaultySqliteVfs::Fault::diskFull));
INSTANTIATE_TEST_SUITE_P(Faults, ScreenshotDiskFaultTest,
                         ::testing::Values(FaultySqliteVfs::Fault::ioError, FaultySqliteVfs::Fault::diskFull));

}  // namespace
}  // namespace corvantix
