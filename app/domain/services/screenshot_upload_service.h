#pragma once

#include "core/network/connectivity.h"
#include "core/time/clock.h"
#include "core/time/scheduler.h"
#include "domain/repositories/attendance_work_state.h"
#include "domain/repositories/screenshot_store.h"
#include "domain/repositories/sign_in_state.h"
#include "domain/repositories/upload_record.h"
#include "domain/services/tracking_collaborators.h"

#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>

namespace corvantix {

// Removes screenshots the server never took after three days, files no row
// names, and everything at sign-out.
class ScreenshotCleanupService {
 public:
  static constexpr std::chrono::seconds kRetention{259200};
  static constexpr std::chrono::hours kPeriod{24};

  ScreenshotCleanupService(ScreenshotStore& store, QString screenshotsDir, const Clock& clock, Scheduler& scheduler);

  QCoro::Task<> runCleanup();
  void scheduleDaily();
  QCoro::Task<> purgeScreenshots(std::vector<ScreenshotEntity> entities);
  QCoro::Task<> clearAllScreenshots();

 private:
  QCoro::Task<> deleteOrphanFiles();
  static void deleteFileIfExists(const QString& path);

  ScreenshotStore& store_;
  QString screenshotsDir_;
  const Clock& clock_;
  Scheduler& scheduler_;
  TimerPtr daily_;
};

// Sends screenshots to the desktop-tracking service (its API client).
class ScreenshotPoster {
 public:
  virtual ~ScreenshotPoster() = default;
  // One request for the whole list.
  virtual QCoro::Task<> uploadScreenshots(std::vector<ScreenshotEntity> screenshots) = 0;
};

struct ScreenshotUploadDependencies {
  ScreenshotPoster& client;
  ScreenshotStore& dao;
  ScreenshotCleanupService& cleanup;
  SignInState& authStorage;
  AttendanceWorkState& sessionStore;
  Scheduler& scheduler;
  // After older screenshots were delivered: the next capture is timed afresh.
  std::function<void()> backlogDelivered;
  // Where each screenshot the service answers for good is written down, for
  // the user's own view of what was sent.
  UploadRecord* record = nullptr;
};

// Sends every pending screenshot in one request: after each capture, every
// 15 s while some wait, when the network returns and when attendance asks —
// only while signed in and at work. Delivered screenshots are deleted.
class ScreenshotUploadServiceImpl final : public QObject, public ScreenshotUploadService {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kRetryPeriod{15};

  explicit ScreenshotUploadServiceImpl(ScreenshotUploadDependencies deps, QObject* parent = nullptr);

  QCoro::Task<> flush() override { return flushWith(std::nullopt); }
  QCoro::Task<> uploadCaptured(ScreenshotEntity entity) override { return flushWith(entity.id); }
  void schedulePeriodicRetry();
  QCoro::Task<> startConnectivityMonitoring(ConnectivityService& connectivity);

  // A refusal that retrying will not change: an API answer below 500 other
  // than 408 and 429.
  static bool isRejection(const std::exception& failure);

 private:
  QCoro::Task<> flushWith(std::optional<QString> freshCaptureId);
  QCoro::Task<bool> uploadBatch(std::vector<ScreenshotEntity> entities);
  // Writes down how the service answered; a failing record is logged and
  // changes nothing about the upload.
  QCoro::Task<> remember(std::vector<ScreenshotEntity> entities, UploadOutcome outcome);
  QCoro::Task<> periodicRetry();
  QCoro::Task<> onInterface(bool up);
  [[nodiscard]] bool mayUpload() const { return deps_.authStorage.isConfigured() && deps_.sessionStore.isWorking(); }

  ScreenshotUploadDependencies deps_;
  bool flushing_ = false;
  bool flushAgain_ = false;
  QSet<QString> freshIds_;
  TimerPtr retry_;
  QMetaObject::Connection connectivitySub_;
};

}  // namespace corvantix
