#pragma once

#include "core/time/clock.h"
#include "data/datasources/local/database_manager.h"
#include "data/models/time_log_model.h"

#include <QCoro/QCoroTask>

namespace corvantix {

class TimeLogDao {
 public:
  TimeLogDao(DatabaseManager& manager, const Clock& clock) : manager_(manager), clock_(clock) {}

  QCoro::Task<> insert(TimeLogModel log);
  QCoro::Task<> update(TimeLogModel log);
  QCoro::Task<std::optional<TimeLogModel>> getById(QString id);
  // Any open log (no end time); with several, whichever SQLite returns first.
  QCoro::Task<std::optional<TimeLogModel>> getActive();
  QCoro::Task<std::optional<TimeLogModel>> getLastFinalizedForTask(QString taskId);
  // Finished logs that started today (local time), in seconds.
  QCoro::Task<qint64> sumTodayFinalizedSeconds();
  QCoro::Task<qint64> sumFinalizedSecondsForTask(QString taskId);

 private:
  std::optional<TimeLogModel> first(const QString& sql, const QVariantList& values);
  qint64 total(const QString& sql, const QVariantList& values);

  DatabaseManager& manager_;
  const Clock& clock_;
};

}  // namespace corvantix
