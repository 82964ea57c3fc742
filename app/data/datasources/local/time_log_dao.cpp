#include "data/datasources/local/time_log_dao.h"

namespace corvantix {

std::optional<TimeLogModel> TimeLogDao::first(const QString& sql, const QVariantList& values) {
  const auto rows = sqlRows(manager_.database(), sql, values);
  if (rows.empty()) return std::nullopt;
  return TimeLogModel::fromMap(rows.front());
}

qint64 TimeLogDao::total(const QString& sql, const QVariantList& values) {
  const auto rows = sqlRows(manager_.database(), sql, values);
  return rows.empty() ? 0 : integerOr(rows.front(), "total");
}

QCoro::Task<> TimeLogDao::insert(TimeLogModel log) {
  sqlInsert(manager_.database(), QStringLiteral("time_logs"), log.toMap());
  co_return;
}

QCoro::Task<> TimeLogDao::update(TimeLogModel log) {
  sqlExec(manager_.database(),
          QStringLiteral("UPDATE time_logs SET task_id = ?, start_time = ?, end_time = ?, duration_seconds = ? "
                         "WHERE id = ?"),
          {nullable(log.taskId), log.startTime, nullable(log.endTime), log.durationSeconds, log.id});
  co_return;
}

QCoro::Task<std::optional<TimeLogModel>> TimeLogDao::getById(QString id) {
  co_return first(QStringLiteral("SELECT * FROM time_logs WHERE id = ? LIMIT 1"), {id});
}

QCoro::Task<std::optional<TimeLogModel>> TimeLogDao::getActive() {
  co_return first(QStringLiteral("SELECT * FROM time_logs WHERE end_time IS NULL LIMIT 1"), {});
}

QCoro::Task<std::optional<TimeLogModel>> TimeLogDao::getLastFinalizedForTask(QString taskId) {
  co_return first(QStringLiteral("SELECT * FROM time_logs WHERE task_id = ? AND end_time IS NOT NULL "
                                 "ORDER BY end_time DESC LIMIT 1"),
                  {taskId});
}

QCoro::Task<qint64> TimeLogDao::sumTodayFinalizedSeconds() {
  co_return total(QStringLiteral("SELECT COALESCE(SUM(duration_seconds), 0) AS total\n"
                                 "FROM time_logs\n"
                                 "WHERE start_time >= ? AND end_time IS NOT NULL"),
                  {toLocalTimestamp(startOfLocalDay(clock_.now()))});
}

QCoro::Task<qint64> TimeLogDao::sumFinalizedSecondsForTask(QString taskId) {
  co_return total(QStringLiteral("SELECT COALESCE(SUM(duration_seconds), 0) AS total\n"
                                 "FROM time_logs\n"
                                 "WHERE task_id = ? AND end_time IS NOT NULL"),
                  {taskId});
}

}  // namespace corvantix
