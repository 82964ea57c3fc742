#include "data/datasources/local/activity_batch_dao.h"

namespace corvantix {

QCoro::Task<> ActivityBatchDao::insert(ActivityBatchModel batch) {
  sqlInsert(manager_.database(), QStringLiteral("pending_activity_batches"), batch.toMap());
  co_return;
}

QCoro::Task<std::vector<ActivityBatchModel>> ActivityBatchDao::getAll() {
  std::vector<ActivityBatchModel> result;
  for (const auto& row :
       sqlRows(manager_.database(),
               QStringLiteral("SELECT * FROM pending_activity_batches ORDER BY started_at ASC, rowid ASC"))) {
    result.push_back(ActivityBatchModel::fromMap(row));
  }
  co_return result;
}

QCoro::Task<> ActivityBatchDao::deleteById(QString id) {
  sqlExec(manager_.database(), QStringLiteral("DELETE FROM pending_activity_batches WHERE id = ?"), {id});
  co_return;
}

}  // namespace corvantix
