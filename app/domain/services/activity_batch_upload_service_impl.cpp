#include "domain/services/activity_batch_upload_service_impl.h"

#include "core/async/run_detached.h"
#include "core/errors/exceptions.h"
#include "core/logging/log.h"
#include "core/util/scope_flag.h"
#include "domain/services/activity_batch_orchestrator.h"

namespace corvantix {
namespace {

using nlohmann::ordered_json;

std::string utc(const QDateTime& time) {
  return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toStdString() + "Z";
}

void logActivity(const QString& message) { logBlock(lcActivity(), QStringLiteral("📈 ACTIVITY BATCH"), {message}); }

}  // namespace

ordered_json activityBatchRequestBody(const ActivityBatchPayload& payload) {
  ordered_json body = ordered_json::object();
  body["started_at"] = utc(payload.intervalStart);
  body["ended_at"] = utc(payload.intervalEnd);
  body["tracked_seconds"] = payload.trackedSeconds;
  body["active_seconds"] = payload.activeSeconds;
  body["idle_seconds"] = payload.idleSeconds;
  body["mouse_events"] = payload.mouseEvents;
  body["keyboard_events"] = payload.keyboardEvents;
  body["screenshot_count"] = payload.screenshotCount;
  body["meeting_time"] = payload.meetingSeconds;
  body["activity_rate_percentage"] =
      ActivityBatchOrchestrator::ratePercent(payload.activeSeconds, payload.trackedSeconds);
  body["activity_rate_mouse_percentage"] =
      ActivityBatchOrchestrator::ratePercent(payload.mouseSeconds, payload.trackedSeconds);
  body["activity_rate_keyboard_percentage"] =
      ActivityBatchOrchestrator::ratePercent(payload.keyboardSeconds, payload.trackedSeconds);
  body["app_usage"] = ordered_json::array();
  for (const auto& usage : payload.appUsage) body["app_usage"].push_back(usage.toJson());
  if (!payload.sessionStates.empty()) {
    body["session_states"] = ordered_json::array();
    for (const auto& change : payload.sessionStates) {
      body["session_states"].push_back(
          ordered_json{{"state", change.state.toStdString()}, {"occurred_at", utc(change.occurredAt)}});
    }
  }
  return body;
}

bool ActivityBatchUploadServiceImpl::isRefusedForGood(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const AttendanceApiException& e) {
    const auto status = e.statusCode();
    return status && *status >= 400 && *status < 500 && *status != 401 && *status != 408 && *status != 429;
  } catch (...) {
    return false;
  }
}

ActivityBatchUploadServiceImpl::ActivityBatchUploadServiceImpl(ActivityBatchPoster& poster, ActivityBatchQueue& queue,
                                                               std::function<bool()> isSignedIn, Scheduler& scheduler,
                                                               UuidGenerator uuid, QObject* parent)
    : QObject(parent),
      poster_(poster),
      queue_(queue),
      isSignedIn_(std::move(isSignedIn)),
      scheduler_(scheduler),
      uuid_(std::move(uuid)) {}

QCoro::Task<> ActivityBatchUploadServiceImpl::sendOrQueue(ActivityBatchPayload payload) {
  if (!isSignedIn_()) co_return;  // batches finished while signed out are not kept
  const quint64 signIn = signOuts_;
  QString failure;
  try {
    co_await poster_.postActivityBatch(activityBatchRequestBody(payload));
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!failure.isNull()) {
    if (signIn != signOuts_) {
      // Its user signed out while it was on its way: the queue may be the
      // next user's by now, and their token would send it.
      logActivity(QStringLiteral("Send failed after its user signed out — dropped\nError: ") + failure);
      co_return;
    }
    logActivity(QStringLiteral("Send failed — queued for retry\nError: ") + failure);
    WaitingBatch batch{uuid_(), std::move(payload)};
    co_await enqueue(std::move(batch));
    co_return;
  }
  logActivity(QStringLiteral("Activity batch sent (%1s window)").arg(payload.trackedSeconds));
  if (deliveredHook_) deliveredHook_();
  co_await remember(uuid_(), payload, UploadOutcome::accepted);
  // This batch has arrived: a queue that cannot be read or emptied now is
  // the queue's trouble, not this batch's, and is tried again later.
  try {
    co_await flushPending();
  } catch (const std::exception& e) {
    logActivity(QStringLiteral("Queued batches not sent\nError: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<> ActivityBatchUploadServiceImpl::keep(ActivityBatchPayload payload) {
  if (!isSignedIn_()) co_return;
  WaitingBatch batch{uuid_(), std::move(payload)};
  co_await enqueue(std::move(batch));
}

QCoro::Task<> ActivityBatchUploadServiceImpl::signedOut() {
  ++signOuts_;
  // Batches the disk refused belong to the user who made them: into their
  // own queue while it is still theirs, or nowhere.
  co_await queueWaiting();
  if (waiting_.empty()) co_return;
  logActivity(QStringLiteral("%1 batch(es) that could not be stored are dropped at sign-out").arg(waiting_.size()));
  waiting_.clear();
}

QCoro::Task<> ActivityBatchUploadServiceImpl::enqueue(WaitingBatch batch) {
  waiting_.push_back(std::move(batch));
  co_await queueWaiting();
}

QCoro::Task<> ActivityBatchUploadServiceImpl::queueWaiting() {
  while (!waiting_.empty()) {
    QString failure;
    try {
      co_await queue_.insertBatch(waiting_.front().id, waiting_.front().payload);
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    }
    if (!failure.isNull()) {
      logActivity(QStringLiteral("%1 batch(es) could not be queued — kept to try again\nError: %2")
                      .arg(waiting_.size())
                      .arg(failure));
      co_return;
    }
    waiting_.pop_front();
  }
}

QCoro::Task<> ActivityBatchUploadServiceImpl::flushPending() {
  if (!isSignedIn_() || flushing_) co_return;
  ScopeFlag flushing(flushing_);
  const quint64 signIn = signOuts_;
  co_await queueWaiting();
  const std::vector<QueuedActivityBatch> rows = co_await queue_.queuedBatches();
  for (const QueuedActivityBatch& row : rows) {
    // The rows read belong to the user who was signed in then.
    if (signIn != signOuts_) co_return;
    if (setAside_.contains(row.id)) continue;
    if (delivered_.contains(row.id)) {
      // Accepted earlier; only its row is left to delete.
      const bool deleted = co_await deleteDelivered(row.id);
      if (deleted) delivered_.remove(row.id);
      continue;
    }
    QString failure;
    std::exception_ptr error;
    std::optional<ActivityBatchPayload> payload;
    try {
      payload = row.read();
      co_await poster_.postActivityBatch(activityBatchRequestBody(*payload));
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
      error = std::current_exception();
    }
    if (!failure.isNull()) {
      logActivity(QStringLiteral("Retry failed for queued batch %1\nError: %2").arg(row.id, failure));
      if (!isRefusedForGood(error)) co_return;
      // One refused batch must not hold every later one back for ever.
      setAside_.insert(row.id);
      if (payload) co_await remember(row.id, *payload, UploadOutcome::refused);
      continue;
    }
    if (deliveredHook_) deliveredHook_();
    co_await remember(row.id, *payload, UploadOutcome::accepted);
    // The service has it: never posted again by this process, whatever the
    // disk says about deleting its row.
    const bool deleted = co_await deleteDelivered(row.id);
    if (!deleted) delivered_.insert(row.id);
  }
}

QCoro::Task<bool> ActivityBatchUploadServiceImpl::deleteDelivered(QString id) {
  QString failure;
  try {
    co_await queue_.deleteById(id);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (failure.isNull()) co_return true;
  logActivity(QStringLiteral("Sent batch %1 could not be removed from the queue — kept from sending again\nError: %2")
                  .arg(id, failure));
  co_return false;
}

QCoro::Task<> ActivityBatchUploadServiceImpl::remember(QString id, ActivityBatchPayload batch, UploadOutcome outcome) {
  if (record_ == nullptr) co_return;
  QString failure;
  try {
    co_await record_->recordBatch(id, std::move(batch), outcome);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!failure.isNull())
    logActivity(QStringLiteral("Batch %1 not written to the sent record\nError: %2").arg(id, failure));
}

QCoro::Task<> ActivityBatchUploadServiceImpl::onInterface(bool up) {
  if (!up) co_return;
  const std::vector<QueuedActivityBatch> rows = co_await queue_.queuedBatches();
  if (rows.empty()) co_return;
  logActivity(QStringLiteral("Network available — flushing %1 queued activity batch(es)").arg(rows.size()));
  try {
    co_await flushPending();
  } catch (const std::exception& e) {
    logActivity(QStringLiteral("Connectivity flush failed\nError: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<> ActivityBatchUploadServiceImpl::startConnectivityMonitoring(ConnectivityService& connectivity) {
  disconnect(connectivitySub_);
  connectivitySub_ = connect(&connectivity, &ConnectivityService::interfaceChanged, this, [this](bool up) {
    runDetached(onInterface(up), lcActivity(), QStringLiteral("connectivity flush"));
  });
  const bool up = co_await connectivity.hasInterface();
  co_await onInterface(up);
}

QCoro::Task<> ActivityBatchUploadServiceImpl::periodicRetry() {
  if (!isSignedIn_()) co_return;
  try {
    const bool queued = co_await queue_.hasQueuedBatches();
    if (queued || !waiting_.empty()) co_await flushPending();
  } catch (const std::exception& e) {
    logActivity(QStringLiteral("Periodic retry failed\nError: ") + QString::fromUtf8(e.what()));
  }
}

void ActivityBatchUploadServiceImpl::schedulePeriodicRetry() {
  retryTimer_ = scheduler_.periodic(
      kRetryPeriod, [this]() { runDetached(periodicRetry(), lcActivity(), QStringLiteral("periodic batch retry")); });
}

}  // namespace corvantix
