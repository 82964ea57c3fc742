#pragma once

#include "data/datasources/local/database_manager.h"
#include "data/models/app_usage_model.h"
#include "domain/entities/app_usage_summary.h"

#include <QCoro/QCoroTask>

namespace corvantix {

class AppUsageDao {
 public:
  explicit AppUsageDao(DatabaseManager& manager) : manager_(manager) {}

  QCoro::Task<> insert(AppUsageModel usage);

  // One summary per application or website for the segments that ended in
  // (from, to], largest focus time first.
  QCoro::Task<std::vector<AppUsageSummary>> getSummariesBetween(QDateTime from, QDateTime to);

 private:
  DatabaseManager& manager_;
};

}  // namespace corvantix
