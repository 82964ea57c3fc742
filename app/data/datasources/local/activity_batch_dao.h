#pragma once

#include "data/datasources/local/database_manager.h"
#include "data/models/activity_batch_model.h"
#include "domain/repositories/activity_batch_queue.h"

#include <QCoro/QCoroTask>

namespace corvantix {

// Activity batches whose sending failed, waiting for a retry.
class ActivityBatchDao : public ActivityBatchQueue {
 public:
  explicit ActivityBatchDao(DatabaseManager& manager) : manager_(manager) {}

  QCoro::Task<> insert(ActivityBatchModel batch);
  // Oldest batch first.
  QCoro::Task<std::vector<ActivityBatchModel>> getAll();
  QCoro::Task<> deleteById(QString id) override;

  QCoro::Task<> insertBatch(QString id, ActivityBatchPayload batch) override;
  // Each row read now; its payload when the batch is read.
  QCoro::Task<std::vector<QueuedActivityBatch>> queuedBatches() override;
  QCoro::Task<bool> hasQueuedBatches() override;

 private:
  DatabaseManager& manager_;
};

}  // namespace corvantix
