#include "data/datasources/local/upload_record_dao.h"

#include "core/time/timestamps.h"
#include "data/models/activity_batch_model.h"

namespace corvantix {
namespace {

QString kindName(UploadKind kind) {
  return kind == UploadKind::screenshot ? QStringLiteral("screenshot") : QStringLiteral("activity_batch");
}

QString outcomeName(UploadOutcome outcome) {
  return outcome == UploadOutcome::refused ? QStringLiteral("refused") : QStringLiteral("accepted");
}

}  // namespace

void UploadRecordDao::write(const QString& id, UploadKind kind, const ActivityBatchPayload& carried,
                            UploadOutcome outcome) {
  const QSqlDatabase db = manager_.database();
  const QDateTime now = clock_.now();
  SqlColumns row = ActivityBatchModel::fromPayload(id, carried).toMap();
  row.emplace_back(QStringLiteral("kind"), kindName(kind));
  row.emplace_back(QStringLiteral("outcome"), outcomeName(outcome));
  row.emplace_back(QStringLiteral("settled_at"), toLocalTimestamp(now));
  SqlTransaction transaction(db);
  sqlExec(db, QStringLiteral("DELETE FROM upload_records WHERE id = ? OR settled_at < ?"),
          {id, toLocalTimestamp(now.addSecs(-std::chrono::seconds(kKeptFor).count()))});
  sqlInsert(db, QStringLiteral("upload_records"), row);
  transaction.commit();
}

QCoro::Task<> UploadRecordDao::recordBatch(QString id, ActivityBatchPayload batch, UploadOutcome outcome) {
  write(id, UploadKind::activityBatch, batch, outcome);
  co_return;
}

QCoro::Task<> UploadRecordDao::recordScreenshot(ScreenshotEntity shot, UploadOutcome outcome) {
  write(shot.id, UploadKind::screenshot, screenshotCarried(shot), outcome);
  co_return;
}

QCoro::Task<std::vector<UploadRecordEntry>> UploadRecordDao::recordsBetween(QDateTime from, QDateTime to) {
  std::vector<UploadRecordEntry> records;
  const std::vector<SqlRow> rows =
      sqlRows(manager_.database(),
              QStringLiteral("SELECT * FROM upload_records WHERE started_at >= ? AND started_at < ? "
                             "ORDER BY started_at ASC, rowid ASC"),
              {toLocalTimestamp(from), toLocalTimestamp(to)});
  for (const SqlRow& row : rows) {
    UploadRecordEntry entry;
    entry.id = requiredText(row, "id");
    entry.kind =
        requiredText(row, "kind") == QStringLiteral("screenshot") ? UploadKind::screenshot : UploadKind::activityBatch;
    entry.outcome =
        requiredText(row, "outcome") == QStringLiteral("refused") ? UploadOutcome::refused : UploadOutcome::accepted;
    // A record whose times no longer read is left out, not the whole list.
    try {
      entry.settledAt = requiredTimestamp(requiredText(row, "settled_at"), "settled_at");
      entry.carried = ActivityBatchModel::fromMap(row).toPayload();
    } catch (const DatabaseException&) {
      continue;
    }
    records.push_back(std::move(entry));
  }
  co_return records;
}

}  // namespace corvantix
