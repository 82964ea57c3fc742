#include "domain/services/screenshot_upload_service.h"

#include "core/async/run_detached.h"
#include "core/errors/exceptions.h"
#include "core/logging/log.h"

#include <QDir>
#include <QFileInfo>

namespace corvantix {
namespace {

void logUpload(const QString& message) { logBlock(lcScreenshot(), QStringLiteral("📤 SCREENSHOT UPLOAD"), {message}); }

QStringList idsOf(const std::vector<ScreenshotEntity>& entities) {
  QStringList ids;
  for (const auto& e : entities) ids << e.id;
  return ids;
}

}  // namespace

// ---- clean-up ----

ScreenshotCleanupService::ScreenshotCleanupService(ScreenshotStore& store, QString screenshotsDir, const Clock& clock,
                                                   Scheduler& scheduler)
    : store_(store), screenshotsDir_(std::move(screenshotsDir)), clock_(clock), scheduler_(scheduler) {}

void ScreenshotCleanupService::deleteFileIfExists(const QString& path) {
  if (QFileInfo::exists(path)) QFile::remove(path);
}

QCoro::Task<> ScreenshotCleanupService::runCleanup() {
  co_await store_.resetStuckUploads();
  const QDateTime limit = clock_.now().addSecs(-kRetention.count());
  const std::vector<StoredScreenshot> pending = co_await store_.pendingScreenshots();
  for (const StoredScreenshot& shot : pending) {
    if (!shot.capturedAt || *shot.capturedAt >= limit) continue;  // unreadable times stay
    deleteFileIfExists(shot.filePath);
    co_await store_.deleteById(shot.id);
  }
  co_await deleteOrphanFiles();
}

void ScreenshotCleanupService::scheduleDaily() {
  daily_ = scheduler_.periodic(
      kPeriod, [this] { runDetached(runCleanup(), lcScreenshot(), QStringLiteral("Daily screenshot clean-up")); });
}

QCoro::Task<> ScreenshotCleanupService::purgeScreenshots(std::vector<ScreenshotEntity> entities) {
  // Rows first: a process ending between the two steps then leaves files no
  // row names, which the start-up clean-up removes, rather than rows whose
  // file is gone, which would be offered again and again for three days.
  co_await store_.deleteByIds(idsOf(entities));
  for (const auto& e : entities) deleteFileIfExists(e.filePath);
}

QCoro::Task<> ScreenshotCleanupService::clearAllScreenshots() {
  const std::vector<StoredScreenshot> rows = co_await store_.storedScreenshots();
  for (const auto& row : rows) deleteFileIfExists(row.filePath);
  co_await store_.deleteAll();
  co_await deleteOrphanFiles();
}

QCoro::Task<> ScreenshotCleanupService::deleteOrphanFiles() {
  const QDir folder(screenshotsDir_);
  if (!folder.exists()) co_return;
  const std::vector<StoredScreenshot> rows = co_await store_.storedScreenshots();
  QSet<QString> named;
  for (const auto& row : rows) named.insert(QFileInfo(row.filePath).absoluteFilePath());
  // Plain files only: sub-folders and links are left alone.
  for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    if (!named.contains(entry.absoluteFilePath())) QFile::remove(entry.absoluteFilePath());
  }
}

// ---- upload ----

ScreenshotUploadServiceImpl::ScreenshotUploadServiceImpl(ScreenshotUploadDependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {}

bool ScreenshotUploadServiceImpl::isRejection(const std::exception& failure) {
  const auto* api = dynamic_cast<const DesktopTrackingApiException*>(&failure);
  if (api == nullptr || !api->statusCode()) return false;
  const int status = *api->statusCode();
  return status < 500 && status != 408 && status != 429;
}

QCoro::Task<> ScreenshotUploadServiceImpl::flushWith(std::optional<QString> freshCaptureId) {
  if (!mayUpload()) co_return;
  if (freshCaptureId) freshIds_.insert(*freshCaptureId);
  if (flushing_) {
    flushAgain_ = true;
    co_return;
  }
  flushing_ = true;
  std::exception_ptr failure;
  try {
    co_await deps_.dao.resetStuckUploads();
    do {
      flushAgain_ = false;
      const std::vector<ScreenshotEntity> claimed = co_await deps_.dao.claimPendingScreenshots();
      if (claimed.empty()) continue;
      bool backlog = false;
      for (const auto& shot : claimed) backlog = backlog || !freshIds_.contains(shot.id);
      const bool delivered = co_await uploadBatch(claimed);
      for (const auto& shot : claimed) freshIds_.remove(shot.id);
      if (delivered && backlog && deps_.backlogDelivered) deps_.backlogDelivered();
    } while (flushAgain_);
  } catch (...) {
    failure = std::current_exception();
  }
  flushing_ = false;
  freshIds_.clear();
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<bool> ScreenshotUploadServiceImpl::uploadBatch(std::vector<ScreenshotEntity> entities) {
  if (entities.empty() || !deps_.sessionStore.isWorking()) {
    co_await deps_.dao.releasePendingUploads(idsOf(entities));
    co_return false;
  }
  // A row whose file is gone would fail the whole request, every time, and
  // hold back every other screenshot until the clean-up: it stays pending
  // (the clean-up removes it after three days) and the others go.
  std::vector<ScreenshotEntity> missing;
  std::erase_if(entities, [&](const ScreenshotEntity& e) {
    if (QFileInfo::exists(e.filePath)) return false;
    missing.push_back(e);
    return true;
  });
  if (!missing.empty()) {
    co_await deps_.dao.releasePendingUploads(idsOf(missing));
    for (const auto& e : missing) logUpload(QStringLiteral("Screenshot file missing: ") + e.filePath);
    if (entities.empty()) co_return false;
  }
  const QStringList ids = idsOf(entities);
  logUpload(
      QStringLiteral("Uploading %1 screenshot(s)\nIDs: %2").arg(entities.size()).arg(ids.join(QStringLiteral(", "))));
  QString error;
  bool rejected = false;
  try {
    co_await deps_.client.uploadScreenshots(entities);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    rejected = isRejection(e);
  }
  if (error.isNull()) {
    co_await remember(entities, UploadOutcome::accepted);
    co_await deps_.cleanup.purgeScreenshots(entities);
    logUpload(QStringLiteral("Upload succeeded for %1 screenshot(s) — local cache cleared").arg(entities.size()));
    co_return true;
  }
  if (rejected) co_await remember(entities, UploadOutcome::refused);
  co_await deps_.dao.releasePendingUploads(ids);
  logUpload((rejected ? QStringLiteral("Upload rejected (queued for retry until cleanup)\nError: ")
                      : QStringLiteral("Upload failed (queued for retry)\nError: ")) +
            error);
  co_return false;
}

QCoro::Task<> ScreenshotUploadServiceImpl::remember(std::vector<ScreenshotEntity> entities, UploadOutcome outcome) {
  if (deps_.record == nullptr) co_return;
  QString failure;
  try {
    for (const ScreenshotEntity& shot : entities) co_await deps_.record->recordScreenshot(shot, outcome);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!failure.isNull()) logUpload(QStringLiteral("Screenshots not written to the sent record\nError: ") + failure);
}

void ScreenshotUploadServiceImpl::schedulePeriodicRetry() {
  retry_ = deps_.scheduler.periodic(
      kRetryPeriod, [this] { runDetached(periodicRetry(), lcScreenshot(), QStringLiteral("Screenshot retry")); });
}

QCoro::Task<> ScreenshotUploadServiceImpl::periodicRetry() {
  if (!mayUpload()) co_return;
  QString error;
  try {
    const bool pending = co_await deps_.dao.hasPendingScreenshots();
    if (pending) co_await flushWith(std::nullopt);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!error.isNull()) logUpload(QStringLiteral("Periodic retry failed\nError: ") + error);
}

QCoro::Task<> ScreenshotUploadServiceImpl::startConnectivityMonitoring(ConnectivityService& connectivity) {
  disconnect(connectivitySub_);
  connectivitySub_ = connect(&connectivity, &ConnectivityService::interfaceChanged, this, [this](bool up) {
    runDetached(onInterface(up), lcScreenshot(), QStringLiteral("Screenshot connectivity flush"));
  });
  const bool up = co_await connectivity.hasInterface();
  co_await onInterface(up);
}

QCoro::Task<> ScreenshotUploadServiceImpl::onInterface(bool up) {
  if (!up || !deps_.sessionStore.isWorking()) co_return;
  QString error;
  try {
    const std::vector<StoredScreenshot> pending = co_await deps_.dao.pendingScreenshots();
    if (pending.empty()) co_return;
    logUpload(QStringLiteral("Network available — flushing %1 queued screenshot(s)").arg(pending.size()));
    co_await flushWith(std::nullopt);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!error.isNull()) logUpload(QStringLiteral("Connectivity flush failed\nError: ") + error);
}

}  // namespace corvantix
