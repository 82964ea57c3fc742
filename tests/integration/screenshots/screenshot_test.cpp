// Screenshots: the schedule's arithmetic and the capture rules in virtual
// time, the JPEG rules, and upload and clean-up over a real SQLite file and
// the stand-in service.
#include "core/errors/exceptions.h"
#include "core/logging/log.h"
#include "core/network/qt_http_client.h"
#include "core/time/timestamps.h"
#include "data/datasources/local/upload_record_dao.h"
#include "data/datasources/platform/jpeg_compressor.h"
#include "data/datasources/remote/desktop_tracking_api_client.h"
#include "data/repositories/screenshot_repository_impl.h"
#include "domain/services/screenshot_metrics_orchestrator.h"
#include "domain/services/screenshot_upload_service.h"
#include "fake_desktop.h"
#include "in_memory_credential_store.h"
#include "in_memory_preferences_store.h"
#include "scoped_local_zone.h"
#include "screen_like.h"
#include "standin_sign_in.h"
#include "task_runner.h"
#include "temp_database.h"
#include "virtual_clock.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace corvantix {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::runToCompletion;

const QDateTime kStart(QDate(2026, 3, 2), QTime(9, 0));

// ---- schedule and capture rules ----

class CountingInput final : public InputEventCounter {
 public:
  QCoro::Task<> start() override { co_return; }
  QCoro::Task<> stop() override { co_return; }
  QCoro::Task<> reset() override { co_return; }
  QCoro::Task<InputEventCounts> getCounts() override { co_return InputEventCounts{}; }
  QCoro::Task<> resetInterval() override {
    interval = {};
    co_return;
  }
  QCoro::Task<InputEventCounts> snapshotIntervalAndReset() override {
    const InputEventCounts taken = interval;
    interval = {};
    co_return taken;
  }
  InputEventCounts interval;
};

class RecordingRepository final : public ScreenshotRepository {
 public:
  explicit RecordingRepository(const Clock& clock) : clock_(clock) {}
  struct Call {
    QDateTime intervalStart, at;
    qint64 keyboard, mouse;
  };
  QCoro::Task<ScreenshotEntity> captureAndStore(QDateTime start, qint64 keyboard, qint64 mouse,
                                                std::optional<QString> taskId) override {
    if (fail) throw AppException(QStringLiteral("Unable to decode screenshot bytes"));
    calls.push_back({start, clock_.now(), keyboard, mouse});
    ScreenshotEntity e;
    e.id = QString::number(calls.size());
    e.taskId = taskId;
    e.capturedAt = clock_.now();
    co_return e;
  }
  std::vector<Call> calls;
  bool fail = false;

 private:
  const Clock& clock_;
};

class ScheduleTest : public ::testing::Test {
 protected:
  ScheduleTest() { orchestrator.initialize(); }
  void advance(milliseconds by) { clock.advance(by); }
  void capture() { runToCompletion(orchestrator.captureWithBoundMetrics()); }

  testing::VirtualClock clock{kStart};
  int draw = 0;
  ScreenshotScheduler scheduler{clock, clock, [this](int max) { return std::min(draw, max); }};
  RecordingRepository repository{clock};
  CountingInput input;
  testing::FakeClockInGuard guard;
  int reports = 0;
  ScreenshotMetricsOrchestratorImpl orchestrator{
      ScreenshotMetricsDependencies{scheduler, repository, input,
                                    [this]() -> QCoro::Task<> {
                                      ++reports;
                                      co_return;
                                    },
                                    [this]() -> AttendanceClockInGuard& { return guard; }, clock}};
};

TEST_F(ScheduleTest, DueTimesAreCheckedEvery15SecondsAndCapturesComeAtMost15SecondsLate) {
  struct Case {
    int draw;
    int expectedSecond;  // seconds after start of the first capture
  };
  for (const Case c : {Case{0, 180}, Case{180, 360}, Case{7, 195}, Case{14, 195}, Case{15, 195}}) {
    draw = c.draw;
    repository.calls.clear();
    const QDateTime started = clock.now();
    runToCompletion(orchestrator.start("task"));
    EXPECT_EQ(scheduler.nextDue(), started.addSecs(180 + c.draw));
    advance(seconds(c.expectedSecond - 1));
    EXPECT_TRUE(repository.calls.empty()) << c.draw;
    advance(seconds(1));
    ASSERT_EQ(repository.calls.size(), 1u) << c.draw;
    EXPECT_EQ(started.secsTo(repository.calls[0].at), c.expectedSecond);
    EXPECT_LE(started.addSecs(180 + c.draw).secsTo(repository.calls[0].at), 15);
    // The next one is drawn from the capture.
    EXPECT_EQ(scheduler.nextDue(), repository.calls[0].at.addSecs(180 + c.draw));
    runToCompletion(orchestrator.stop());
    advance(seconds(3));
  }
}

TEST_F(ScheduleTest, APauseIsNotUndoneByEnsureSchedulingOrAReset) {
  runToCompletion(orchestrator.start("task"));
  orchestrator.pauseScheduling();
  orchestrator.ensureScheduling();
  orchestrator.resetSchedule();
  EXPECT_FALSE(scheduler.isRunning());
  advance(seconds(400));
  EXPECT_TRUE(repository.calls.empty());

  runToCompletion(orchestrator.resumeScheduling("task"));
  EXPECT_TRUE(scheduler.isRunning());
  advance(seconds(180));
  EXPECT_EQ(repository.calls.size(), 1u);
}

TEST_F(ScheduleTest, TwoCapturesNeedTwoSecondsBetweenThem) {
  runToCompletion(orchestrator.start("task"));
  input.interval = {12, 3};
  capture();
  ASSERT_EQ(repository.calls.size(), 1u);
  EXPECT_EQ(repository.calls[0].keyboard, 12);
  EXPECT_EQ(repository.calls[0].mouse, 3);
  EXPECT_EQ(repository.calls[0].intervalStart, kStart);
  EXPECT_EQ(reports, 1);

  advance(milliseconds(1900));
  capture();
  EXPECT_EQ(repository.calls.size(), 1u) << "1.9 s after the last one: skipped";
  advance(milliseconds(100));
  input.interval = {1, 1};
  capture();
  ASSERT_EQ(repository.calls.size(), 2u) << "2.0 s after: taken";
  EXPECT_EQ(repository.calls[1].intervalStart, repository.calls[0].at) << "the interval starts at the last capture";
  EXPECT_EQ(repository.calls[1].keyboard, 1);

  // A new session is not held back by the last one's capture; stop alone keeps it.
  runToCompletion(orchestrator.stop());
  EXPECT_TRUE(orchestrator.lastCapture().has_value());
  runToCompletion(orchestrator.start("task"));
  capture();
  EXPECT_EQ(repository.calls.size(), 3u);
}

TEST_F(ScheduleTest, NotClockedInOrAFailingCaptureLeaveTheScheduleRunning) {
  runToCompletion(orchestrator.start("task"));
  guard.clockedIn = false;
  input.interval = {5, 5};
  capture();
  EXPECT_TRUE(repository.calls.empty());
  EXPECT_EQ(input.interval.keyboard, 5) << "the counts are not taken";

  guard.clockedIn = true;
  repository.fail = true;
  draw = 0;
  runToCompletion(orchestrator.start("task"));
  advance(seconds(180));
  EXPECT_TRUE(scheduler.isRunning());
  EXPECT_EQ(scheduler.nextDue(), kStart.addSecs(360)) << "the next capture is timed after the failure";
  repository.fail = false;
  advance(seconds(180));
  EXPECT_EQ(repository.calls.size(), 1u);
}

// ---- JPEG rules ----

QImage noise(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = random.generate() | 0xFF000000u;
  }
  return image;
}

QByteArray jpeg(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", quality);
  return bytes;
}

QSize decodedSize(const QByteArray& bytes) { return QImage::fromData(bytes).size(); }

TEST(JpegTest, WidthQualityAndTheFallback) {
  QImage small(200, 100, QImage::Format_RGB32);
  small.fill(Qt::white);
  const QByteArray fits = compressToJpeg(RawCaptureFrame{small});
  EXPECT_EQ(fits, jpeg(small, 45));

  // Noise never fits in 80 KiB: the quality-40 encoding comes back.
  const QImage wide1920 = noise(1920, 1080);
  const QByteArray at1920 = compressToJpeg(RawCaptureFrame{wide1920});
  EXPECT_EQ(decodedSize(at1920), QSize(1920, 1080)) << "1920 wide is never scaled";
  EXPECT_EQ(at1920, jpeg(wide1920, 40));

  const QImage wide1921 = noise(1921, 1080);
  const QByteArray at1921 = compressToJpeg(RawCaptureFrame{wide1921});
  EXPECT_EQ(decodedSize(at1921), QSize(1920, 1079)) << "scaled with the height rounded";

  // The encoded and the raw route give the same JPEG.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  small.save(&buffer, "PNG");
  EXPECT_EQ(compressToJpeg(EncodedCaptureFrame{png}), fits);

  EXPECT_THROW(
      {
        try {
          compressToJpeg(EncodedCaptureFrame{"not an image"});
        } catch (const AppException& e) {
          EXPECT_EQ(e.message(), "Unable to decode screenshot bytes");
          throw;
        }
      },
      AppException);
  EXPECT_EQ(runToCompletion(compressToJpegOffThread(RawCaptureFrame{small})), fits);
}

// ---- capture and store ----

class ScriptedCapturer final : public ScreenshotCapturer {
 public:
  QCoro::Task<std::optional<CaptureFrame>> captureScreen() override { co_return frame; }
  std::optional<CaptureFrame> frame;
};

class CountingUploads final : public ScreenshotUploadService {
 public:
  QCoro::Task<> flush() override { co_return; }
  QCoro::Task<> uploadCaptured(ScreenshotEntity entity) override {
    handed.push_back(entity.id);
    co_return;
  }
  std::vector<QString> handed;
};

class CaptureTest : public ::testing::Test {
 protected:
  ScreenshotEntity capture() {
    return runToCompletion(repository.captureAndStore(kStart, 4, 2, QStringLiteral("task")));
  }
  QString failure() {
    try {
      capture();
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what());
    }
    return {};
  }

  testing::VirtualClock clock{kStart.addSecs(60)};
  testing::TempDatabase db;
  AppPaths paths = AppPaths::resolveAt(db.dir.filePath("app"));
  ScreenshotDao dao{*db.manager};
  testing::InMemoryPreferencesStore preferences;
  DesktopTrackingSessionStore sessionStore{preferences};
  ScriptedCapturer capturer;
  CountingUploads uploads;
  ScreenshotRepositoryImpl repository{dao,
                                      paths,
                                      capturer,
                                      sessionStore,
                                      [this]() -> ScreenshotUploadService& {
                                        return uploads; },
                                      defaultUuidGenerator(),
                                      clock};
};

TEST_F(CaptureTest, AStoredCaptureIsAPendingRowWithItsFileAndIsHandedToTheUploads) {
  const QImage image = testing::screenLikeImage(1, QSize(640, 400));
  capturer.frame = RawCaptureFrame{image};
  sessionStore.updateTimeTrackingId(55);
  const ScreenshotEntity shot = capture();
  EXPECT_TRUE(QFile::exists(shot.filePath));
  EXPECT_EQ(QFileInfo(shot.filePath).fileName(), shot.id + ".jpg");
  EXPECT_EQ(shot.keyboardStrokesCount, 4);
  EXPECT_EQ(shot.mouseClicksCount, 2);
  EXPECT_EQ(shot.intervalStartedAt, kStart);
  EXPECT_EQ(shot.capturedAt, clock.now());
  EXPECT_EQ(shot.timeTrackingId, 55);
  EXPECT_EQ(runToCompletion(dao.getPendingUploads()).size(), 1u);
  EXPECT_EQ(uploads.handed, std::vector<QString>{shot.id});
}

// A picture of the user's screen is theirs alone, whatever the umask.
TEST_F(CaptureTest, AStoredPictureIsReadableByItsUserOnly) {
  const QImage image = testing::screenLikeImage(2, QSize(64, 40));
  capturer.frame = RawCaptureFrame{image};
  const mode_t previous = ::umask(0);
  const ScreenshotEntity shot = capture();
  ::umask(previous);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(shot.filePath).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(QFile::encodeName(paths.screenshotsDir).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
}

// 02:30 on Berlin's last Sunday of October happens twice; each capture keeps
// its own instant, handed over at once and read back from the queue.
TEST_F(CaptureTest, ACaptureInTheRepeatedAutumnHourKeepsItsInstant) {
  testing::ScopedLocalZone berlin("Europe/Berlin");
  const QImage image = testing::screenLikeImage(2, QSize(64, 40));
  const QDateTime summer(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC);  // 02:30 CEST
  for (const QDateTime& at : {summer, summer.addSecs(3600)}) {
    capturer.frame = RawCaptureFrame{image};
    clock.jumpWallClock(std::chrono::milliseconds(clock.now().msecsTo(at)));
    ASSERT_EQ(clock.now(), at);
    const ScreenshotEntity shot = capture();
    EXPECT_EQ(shot.capturedAt, at);
    const auto stored = runToCompletion(dao.getAll());
    const auto row =
        std::find_if(stored.begin(), stored.end(), [&](const ScreenshotModel& m) { return m.id == shot.id; });
    ASSERT_NE(row, stored.end());
    EXPECT_EQ(row->toEntity().capturedAt, at);
  }
}

TEST_F(CaptureTest, NoFrameAnUnreadableFrameOrAnUnwritableFolderStoreNothing) {
  capturer.frame.reset();
  EXPECT_EQ(failure(), "Screenshot capture failed: the screen could not be read.");
  capturer.frame = EncodedCaptureFrame{};
  EXPECT_EQ(failure(), "Screenshot capture failed: the screen could not be read.");
  capturer.frame = EncodedCaptureFrame{"garbage"};
  EXPECT_EQ(failure(), "Unable to decode screenshot bytes");

  // A folder that cannot be written (as with a full disk): no row.
  const QImage image = testing::screenLikeImage(4, QSize(64, 64));
  capturer.frame = RawCaptureFrame{image};
  const QString blocker = db.dir.filePath("not-a-folder");
  QFile(blocker).open(QIODevice::WriteOnly);
  paths.screenshotsDir = blocker + "/screenshots";
  ScreenshotRepositoryImpl blocked(
      dao, paths, capturer, sessionStore, [this]() -> ScreenshotUploadService& { return uploads; },
      defaultUuidGenerator(), clock);
  EXPECT_THROW(runToCompletion(blocked.captureAndStore(kStart, 0, 0, std::nullopt)), AppException);
  EXPECT_TRUE(runToCompletion(dao.getAll()).empty());
  EXPECT_TRUE(uploads.handed.empty());
}

// A blank frame handed over for a refused read (all black from Xwayland's
// root window) is a failure, in any colour and pixel format: no row, no
// upload. One pixel off, in the last corner, makes it a picture; alpha does
// not.
TEST_F(CaptureTest, AFrameOfOneColourIsAFailedCaptureAndStoresNothing) {
  const struct {
    QColor colour;
    QColor other;
    QImage::Format format;
  } blanks[] = {{Qt::black, Qt::gray, QImage::Format_RGB32},
                {Qt::white, Qt::black, QImage::Format_ARGB32},
                {QColor(30, 60, 90), QColor(30, 60, 91), QImage::Format_RGB888}};
  for (const auto& blank : blanks) {
    QImage image(48, 30, blank.format);
    image.fill(blank.colour);
    capturer.frame = RawCaptureFrame{image};
    EXPECT_EQ(failure(),
              "Screenshot capture failed: the frame read was one colour from edge to edge (48×30), so the screen "
              "was not really read.")
        << qPrintable(blank.colour.name());
    image.setPixelColor(47, 29, blank.other);
    EXPECT_FALSE(isSingleColour(image)) << qPrintable(blank.colour.name());
  }
  QImage translucent(8, 8, QImage::Format_ARGB32);
  translucent.fill(QColor(0, 0, 0, 255));
  translucent.setPixelColor(3, 3, QColor(0, 0, 0, 128));
  EXPECT_TRUE(isSingleColour(translucent));
  EXPECT_TRUE(runToCompletion(dao.getAll()).empty());
  EXPECT_TRUE(uploads.handed.empty());
}

// ---- upload and clean-up ----

// Lines written under the log name "Screenshot".
class ScreenshotLog {
 public:
  ScreenshotLog() {
    lines().clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
      if (QString::fromLatin1(context.category) == QLatin1String("Screenshot")) lines() << message;
    });
  }
  ~ScreenshotLog() { qInstallMessageHandler(previous_); }
  static QStringList& lines() {
    static QStringList all;
    return all;
  }
  [[nodiscard]] bool contains(const QString& text) const { return lines().join('\n').contains(text); }

 private:
  QtMessageHandler previous_ = nullptr;
};

class UploadTest : public ::testing::Test {
 protected:
  UploadTest() {
    testing::signInToStandin(standin, *storage);
    sessionStore.setWorking(true);
  }
  // A pending screenshot with its file, captured `age` ago.
  ScreenshotModel add(seconds age, bool withFile = true) {
    ScreenshotModel row;
    row.id = defaultUuidGenerator()();
    row.filePath = QDir(paths.screenshotsDir).filePath(row.id + ".jpg");
    row.capturedAt = toLocalTimestamp(clock.now().addSecs(-age.count()));
    row.mouseClicksCount = 2;
    row.keyboardStrokesCount = 9;
    if (withFile) {
      QFile file(row.filePath);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(jpeg(QImage(8, 8, QImage::Format_RGB32), 45));
    }
    runToCompletion(dao.insert(row));
    return row;
  }
  std::size_t pending() { return runToCompletion(dao.getPendingUploads()).size(); }
  std::size_t rows() { return runToCompletion(dao.getAll()).size(); }
  qint64 received() { return runToCompletion(tracking.fetchScreenshots(1, 100)).total; }
  int uploadRequests() { return standin.log().count("POST /production/api/application/desktop-tracking/screenshots"); }

  testing::StandinProcess standin;
  testing::VirtualClock clock{QDateTime::currentDateTime()};
  testing::TempDatabase db;
  AppPaths paths = AppPaths::resolveAt(db.dir.filePath("app"));
  ScreenshotDao dao{*db.manager};
  testing::InMemoryPreferencesStore preferences;
  std::shared_ptr<AttendanceAuthStorage> storage =
      runToCompletion(AttendanceAuthStorage::create(preferences, std::make_shared<testing::InMemoryCredentialStore>()));
  DesktopTrackingSessionStore sessionStore{preferences};
  DesktopTrackingApiClient tracking{*storage, std::make_unique<QtHttpClient>()};
  ScreenshotCleanupService cleanup{dao, paths.screenshotsDir, clock, clock};
  int backlogRuns = 0;
  UploadRecordDao record{*db.manager, clock};
  ScreenshotUploadServiceImpl uploads{ScreenshotUploadDependencies{tracking, dao, cleanup, *storage, sessionStore,
                                                                   clock, [this] { ++backlogRuns; }, &record}};
  // How the record has each screenshot, oldest first.
  std::vector<UploadOutcome> recorded() {
    std::vector<UploadOutcome> outcomes;
    const QDateTime now = clock.now();
    for (const auto& entry : runToCompletion(record.recordsBetween(now.addDays(-1), now.addDays(1)))) {
      EXPECT_EQ(entry.kind, UploadKind::screenshot);
      outcomes.push_back(entry.outcome);
    }
    return outcomes;
  }
  ScreenshotLog log;
};

TEST_F(UploadTest, OlderScreenshotsGoInOneRequestAndTheScheduleIsResetOnce) {
  const ScreenshotModel a = add(seconds(600));
  add(seconds(300));
  runToCompletion(uploads.flush());
  EXPECT_EQ(received(), 2);
  EXPECT_EQ(uploadRequests(), 1);
  EXPECT_EQ(rows(), 0u);
  EXPECT_FALSE(QFile::exists(a.filePath));
  EXPECT_EQ(backlogRuns, 1);
  EXPECT_TRUE(log.contains("Upload succeeded for 2 screenshot(s) — local cache cleared"));
}

TEST_F(UploadTest, ACaptureDuringAFlushGoesInASecondRoundAsAFreshOne) {
  ScreenshotModel first = add(seconds(0));
  testing::TaskProbe<void> running(uploads.uploadCaptured(first.toEntity()));
  ASSERT_FALSE(running.done()) << "the first upload waits on the network";
  ScreenshotModel second = add(seconds(0));
  runToCompletion(uploads.uploadCaptured(second.toEntity()));  // returns at once: the flush loops
  testing::pumpUntil([&] { return running.done(); });
  EXPECT_EQ(received(), 2);
  EXPECT_EQ(uploadRequests(), 2);
  EXPECT_EQ(backlogRuns, 0) << "both were fresh captures";
}

TEST_F(UploadTest, RefusalsAndFailuresKeepTheRowsPending) {
  struct Case {
    int status;
    const char* logged;
  };
  add(seconds(60));
  EXPECT_TRUE(recorded().empty());
  for (const Case c : {Case{404, "Upload rejected (queued for retry until cleanup)"},
                       Case{429, "Upload failed (queued for retry)"}, Case{503, "Upload failed (queued for retry)"}}) {
    ScreenshotLog::lines().clear();
    standin.control({{"fail_next", 1}, {"fail_status", c.status}, {"fail_body", ""}});
    runToCompletion(uploads.flush());
    EXPECT_TRUE(log.contains(c.logged)) << c.status;
    EXPECT_EQ(pending(), 1u) << c.status;
    EXPECT_EQ(recorded(), std::vector{UploadOutcome::refused}) << c.status << ": only a refusal is written down";
  }
  EXPECT_EQ(received(), 0);
  // Taken after all: the record says so, in place of the refusal.
  runToCompletion(uploads.flush());
  EXPECT_EQ(received(), 1);
  EXPECT_EQ(recorded(), std::vector{UploadOutcome::accepted});
}

TEST_F(UploadTest, AMissingFileHoldsBackOnlyItsOwnRow) {
  const ScreenshotModel gone = add(seconds(120), false);
  add(seconds(60));
  runToCompletion(uploads.flush());
  EXPECT_TRUE(log.contains("Screenshot file missing: " + gone.filePath));
  EXPECT_EQ(received(), 1);
  EXPECT_EQ(pending(), 1u) << "the row without a file waits for the clean-up";
}

TEST_F(UploadTest, NothingIsClaimedOrSentOffWork) {
  add(seconds(60));
  sessionStore.setWorking(false);
  runToCompletion(uploads.flush());
  clock.advance(seconds(30));
  EXPECT_EQ(pending(), 1u);
  EXPECT_EQ(uploadRequests(), 0);

  sessionStore.setWorking(true);
  uploads.schedulePeriodicRetry();
  clock.advance(seconds(15));
  testing::pumpUntil([&] { return rows() == 0; });
  EXPECT_EQ(rows(), 0u) << "the next retry tick sent it";
}

TEST_F(UploadTest, CleanupRemovesOldUnsentScreenshotsAndOrphanFiles) {
  const ScreenshotModel old = add(seconds(259200 + 1));
  const ScreenshotModel recent = add(seconds(259200 - 3600));
  const ScreenshotModel noFile = add(seconds(60), false);
  const QString orphan = QDir(paths.screenshotsDir).filePath("stray.jpg");
  const QString temporary = QDir(paths.screenshotsDir).filePath("_tmp_1767225600000.png");
  for (const QString& path : {orphan, temporary}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QDir(paths.screenshotsDir).mkdir("kept-folder");
  runToCompletion(cleanup.runCleanup());

  EXPECT_FALSE(QFile::exists(old.filePath));
  EXPECT_TRUE(QFile::exists(recent.filePath));
  EXPECT_FALSE(QFile::exists(orphan));
  EXPECT_FALSE(QFile::exists(temporary));
  EXPECT_TRUE(QDir(paths.screenshotsDir).exists("kept-folder"));
  QStringList ids;
  for (const auto& row : runToCompletion(dao.getAll())) ids << row.id;
  EXPECT_FALSE(ids.contains(old.id));
  EXPECT_TRUE(ids.contains(recent.id));
  EXPECT_TRUE(ids.contains(noFile.id));
}

}  // namespace
}  // namespace corvantix
