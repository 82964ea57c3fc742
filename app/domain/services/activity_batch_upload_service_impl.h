#pragma once

#include "core/network/connectivity.h"
#include "core/time/scheduler.h"
#include "core/util/uuid.h"
#include "domain/repositories/activity_batch_queue.h"
#include "domain/repositories/upload_record.h"
#include "domain/services/tracking_collaborators.h"

#include <nlohmann/json.hpp>

#include <QSet>

#include <deque>
#include <functional>

namespace corvantix {

// Posts one batch to the desktop-tracking service (its API client).
class ActivityBatchPoster {
 public:
  virtual ~ActivityBatchPoster() = default;
  virtual QCoro::Task<> postActivityBatch(nlohmann::ordered_json body) = 0;
};

// The request body of a batch: keys in their fixed order, times in UTC
// whole seconds, "session_states" only when there are some.
nlohmann::ordered_json activityBatchRequestBody(const ActivityBatchPayload& payload);

// Sends each finished batch at once, or keeps it in the local queue; the
// queue is sent oldest first after a successful send, when the network comes
// back, every 30 s and on request.
class ActivityBatchUploadServiceImpl final : public QObject, public ActivityBatchUploadService {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kRetryPeriod{30};

  ActivityBatchUploadServiceImpl(ActivityBatchPoster& poster, ActivityBatchQueue& queue,
                                 std::function<bool()> isSignedIn, Scheduler& scheduler, UuidGenerator uuid,
                                 QObject* parent = nullptr);

  QCoro::Task<> sendOrQueue(ActivityBatchPayload payload) override;
  QCoro::Task<> keep(ActivityBatchPayload payload) override;
  QCoro::Task<> flushPending();
  // At sign-out: batches kept in memory are stored in the signed-out user's
  // queue or dropped, and batches still on their way are not queued.
  QCoro::Task<> signedOut();
  [[nodiscard]] const QSet<QString>& setAside() const { return setAside_; }
  // Batches the disk refused, held in memory until the queue takes them.
  [[nodiscard]] std::size_t batchesNotStored() const { return waiting_.size(); }

  // A refusal that no retry will change.
  static bool isRefusedForGood(const std::exception_ptr& failure);
  // Flushes when an interface comes up; handles the current state once.
  QCoro::Task<> startConnectivityMonitoring(ConnectivityService& connectivity);
  void schedulePeriodicRetry();
  // Told each time the service accepts a batch (the support report's "last
  // successful send").
  void setDeliveredHook(std::function<void()> delivered) { deliveredHook_ = std::move(delivered); }
  // Where each batch the service answers for good is written down, for the
  // user's own view of what was sent.
  void keepRecordIn(UploadRecord& record) { record_ = &record; }

 private:
  // A batch on its way into the queue, under the id it is queued with.
  struct WaitingBatch {
    QString id;
    ActivityBatchPayload payload;
  };

  QCoro::Task<> onInterface(bool up);
  QCoro::Task<> periodicRetry();
  // Queues `batch`; the disk refusing it keeps it in memory until it can be.
  // The queue writes before it returns, so two of these never interleave.
  QCoro::Task<> enqueue(WaitingBatch batch);
  QCoro::Task<> queueWaiting();
  // Deletes a row the service accepted; false (logged) when the disk refuses.
  QCoro::Task<bool> deleteDelivered(QString id);
  // Writes down how the service answered `batch`; a failing record is
  // logged and changes nothing about the sending.
  QCoro::Task<> remember(QString id, ActivityBatchPayload batch, UploadOutcome outcome);

  ActivityBatchPoster& poster_;
  ActivityBatchQueue& queue_;
  std::function<bool()> isSignedIn_;
  Scheduler& scheduler_;
  UuidGenerator uuid_;
  bool flushing_ = false;
  // Queued batches the server refused for good (a 4xx other than 401, 408
  // and 429) in this run: kept in the queue, skipped so that later batches
  // still go out. They are offered again after a restart.
  QSet<QString> setAside_;
  // Batches the queue could not store yet (disk full, failing), oldest first;
  // stored before the next flush.
  std::deque<WaitingBatch> waiting_;
  // Queued batches the service accepted whose rows could not be deleted:
  // skipped, and their rows deleted once the disk lets us.
  QSet<QString> delivered_;
  quint64 signOuts_ = 0;
  std::function<void()> deliveredHook_;
  UploadRecord* record_ = nullptr;
  QMetaObject::Connection connectivitySub_;
  TimerPtr retryTimer_;
};

}  // namespace corvantix
