#include "data/datasources/local/screenshot_dao.h"

namespace corvantix {
namespace {

QVariantList toVariants(const QStringList& ids) {
  QVariantList values;
  values.reserve(ids.size());
  for (const QString& id : ids) values << id;
  return values;
}

const QString kPending = QStringLiteral("pending");
const QString kUploading = QStringLiteral("uploading");

// The capture time as stored, read as local wall time.
std::vector<StoredScreenshot> stored(const std::vector<ScreenshotModel>& rows) {
  std::vector<StoredScreenshot> screenshots;
  screenshots.reserve(rows.size());
  for (const auto& row : rows) screenshots.push_back({row.id, row.filePath, parseLocalTimestamp(row.capturedAt)});
  return screenshots;
}

}  // namespace

QCoro::Task<> ScreenshotDao::insert(ScreenshotModel screenshot) {
  sqlInsert(manager_.database(), QStringLiteral("screenshots"), screenshot.toMap());
  co_return;
}

QCoro::Task<std::vector<ScreenshotModel>> ScreenshotDao::getAll() {
  std::vector<ScreenshotModel> result;
  for (const auto& row :
       sqlRows(manager_.database(), QStringLiteral("SELECT * FROM screenshots ORDER BY captured_at DESC"))) {
    result.push_back(ScreenshotModel::fromMap(row));
  }
  co_return result;
}

std::vector<ScreenshotModel> ScreenshotDao::pending(const QSqlDatabase& db) {
  std::vector<ScreenshotModel> result;
  for (const auto& row : sqlRows(db,
                                 QStringLiteral("SELECT * FROM screenshots WHERE upload_status = ? "
                                                "ORDER BY captured_at ASC, rowid ASC"),
                                 {kPending})) {
    result.push_back(ScreenshotModel::fromMap(row));
  }
  return result;
}

QCoro::Task<std::vector<ScreenshotModel>> ScreenshotDao::getPendingUploads() { co_return pending(manager_.database()); }

QCoro::Task<std::vector<ScreenshotModel>> ScreenshotDao::claimPendingUploads() {
  QSqlDatabase db = manager_.database();
  SqlTransaction transaction(db);
  std::vector<ScreenshotModel> rows = pending(db);
  if (rows.empty()) co_return rows;
  QVariantList values{kUploading};
  for (const auto& row : rows) values << row.id;
  sqlExec(db,
          QStringLiteral("UPDATE screenshots SET upload_status = ? WHERE id IN (%1)").arg(sqlPlaceholders(rows.size())),
          values);
  transaction.commit();
  co_return rows;
}

QCoro::Task<std::vector<StoredScreenshot>> ScreenshotDao::storedScreenshots() {
  const std::vector<ScreenshotModel> rows = co_await getAll();
  co_return stored(rows);
}

QCoro::Task<std::vector<StoredScreenshot>> ScreenshotDao::pendingScreenshots() {
  co_return stored(pending(manager_.database()));
}

QCoro::Task<bool> ScreenshotDao::hasPendingScreenshots() {
  QSqlQuery query =
      sqlExec(manager_.database(), QStringLiteral("SELECT EXISTS (SELECT 1 FROM screenshots WHERE upload_status = ?)"),
              {kPending});
  co_return query.next() && query.value(0).toBool();
}

QCoro::Task<std::vector<ScreenshotEntity>> ScreenshotDao::claimPendingScreenshots() {
  const std::vector<ScreenshotModel> rows = co_await claimPendingUploads();
  std::vector<ScreenshotEntity> entities;
  entities.reserve(rows.size());
  for (const auto& row : rows) entities.push_back(row.toEntity());
  co_return entities;
}

QCoro::Task<std::vector<ScreenshotEntity>> ScreenshotDao::unsentScreenshots() {
  std::vector<ScreenshotEntity> entities;
  for (const auto& row :
       sqlRows(manager_.database(), QStringLiteral("SELECT * FROM screenshots ORDER BY captured_at ASC, rowid ASC"))) {
    try {
      entities.push_back(ScreenshotModel::fromMap(row).toEntity());
    } catch (const DatabaseException&) {
      continue;
    }
  }
  co_return entities;
}

QCoro::Task<> ScreenshotDao::releasePendingUploads(QStringList ids) {
  if (ids.isEmpty()) co_return;
  QVariantList values{kPending};
  values << toVariants(ids) << kUploading;
  sqlExec(manager_.database(),
          QStringLiteral("UPDATE screenshots SET upload_status = ? WHERE id IN (%1) AND upload_status = ?")
              .arg(sqlPlaceholders(ids.size())),
          values);
}

QCoro::Task<> ScreenshotDao::resetStuckUploads() {
  sqlExec(manager_.database(), QStringLiteral("UPDATE screenshots SET upload_status = ? WHERE upload_status = ?"),
          {kPending, kUploading});
  co_return;
}

QCoro::Task<> ScreenshotDao::deleteById(QString id) {
  sqlExec(manager_.database(), QStringLiteral("DELETE FROM screenshots WHERE id = ?"), {id});
  co_return;
}

QCoro::Task<> ScreenshotDao::deleteByIds(QStringList ids) {
  if (ids.isEmpty()) co_return;
  sqlExec(manager_.database(),
          QStringLiteral("DELETE FROM screenshots WHERE id IN (%1)").arg(sqlPlaceholders(ids.size())), toVariants(ids));
}

QCoro::Task<> ScreenshotDao::deleteAll() {
  sqlExec(manager_.database(), QStringLiteral("DELETE FROM screenshots"));
  co_return;
}

}  // namespace corvantix
