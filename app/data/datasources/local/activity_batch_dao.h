#pragma once

#include "data/datasources/local/database_manager.h"
#include "data/models/activity_batch_model.h"

#include <QCoro/QCoroTask>

namespace corvantix {

// Activity batches whose sending failed, waiting for a retry.
class ActivityBatchDao {
 public:
  explicit ActivityBatchDao(DatabaseManager& manager) : manager_(manager) {}

  QCoro::Task<> insert(ActivityBatchModel batch);
  // Oldest batch first.
  QCoro::Task<std::vector<ActivityBatchModel>> getAll();
  QCoro::Task<> deleteById(QString id);

 private:
  DatabaseManager& manager_;
};

}  // namespace corvantix
