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

QCoro::Task<> ActivityBatchDao::insertBatch(QString id, ActivityBatchPayload batch) {
  ActivityBatchModel row = ActivityBatchModel::fromPayload(id, batch);
  co_await insert(std::move(row));
}

QCoro::Task<std::vector<QueuedActivityBatch>> ActivityBatchDao::queuedBatches() {
  const std::vector<ActivityBatchModel> rows = co_await getAll();
  std::vector<QueuedActivityBatch> batches;
  batches.reserve(rows.size());
  for (const ActivityBatchModel& row : rows) batches.push_back({row.id, [row] { return row.toPayload(); }});
  co_return batches;
}

QCoro::Task<bool> ActivityBatchDao::hasQueuedBatches() {
  QSqlQuery query =
      sqlExec(manager_.database(), QStringLiteral("SELECT EXISTS (SELECT 1 FROM pending_activity_batches)"));
  co_return query.next() && query.value(0).toBool();
}

QCoro::Task<> ActivityBatchDao::deleteById(QString id) {
  sqlExec(manager_.database(), QStringLiteral("DELETE FROM pending_activity_batches WHERE id = ?"), {id});
  co_return;
}

}  // namespace corvantix
