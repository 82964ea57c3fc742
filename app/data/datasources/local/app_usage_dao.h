#pragma once

#include "data/datasources/local/database_manager.h"
#include "data/models/app_usage_model.h"
#include "domain/entities/app_usage_summary.h"
#include "domain/repositories/app_usage_store.h"

#include <QCoro/QCoroTask>

namespace corvantix {

class AppUsageDao : public AppUsageStore {
 public:
  explicit AppUsageDao(DatabaseManager& manager) : manager_(manager) {}

  QCoro::Task<> insert(AppUsageModel usage);
  QCoro::Task<> insertSegment(AppUsageEntity segment, ResolvedUsageIdentity identity) override;

  // One summary per application or website for the segments that ended in
  // (from, to], largest focus time first.
  QCoro::Task<std::vector<AppUsageSummary>> getSummariesBetween(QDateTime from, QDateTime to);

 private:
  DatabaseManager& manager_;
};

}  // namespace corvantix
