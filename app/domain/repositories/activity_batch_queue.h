#pragma once

#include "domain/entities/activity_batch_payload.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <vector>

namespace corvantix {

// A batch waiting in the local queue. Its contents are read from the stored
// row when asked for: a row whose times no longer read throws then, and
// only for that batch.
struct QueuedActivityBatch {
  QString id;
  std::function<ActivityBatchPayload()> read;
};

// The local queue of activity batches the service has not accepted yet.
class ActivityBatchQueue {
 public:
  virtual ~ActivityBatchQueue() = default;
  virtual QCoro::Task<> insertBatch(QString id, ActivityBatchPayload batch) = 0;
  // Oldest batch first.
  virtual QCoro::Task<std::vector<QueuedActivityBatch>> queuedBatches() = 0;
  // Whether any is queued, without reading them (asked every 15 s).
  virtual QCoro::Task<bool> hasQueuedBatches() {
    const std::vector<QueuedActivityBatch> batches = co_await queuedBatches();
    co_return !batches.empty();
  }
  virtual QCoro::Task<> deleteById(QString id) = 0;
};

}  // namespace corvantix
