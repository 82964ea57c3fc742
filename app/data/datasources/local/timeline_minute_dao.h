#pragma once

#include "data/datasources/local/database_manager.h"
#include "data/models/timeline_minute_model.h"
#include "domain/repositories/timeline_minute_store.h"

#include <QCoro/QCoroTask>

namespace corvantix {

class TimelineMinuteDao : public TimelineMinuteStore {
 public:
  explicit TimelineMinuteDao(DatabaseManager& manager) : manager_(manager) {}
  QCoro::Task<> insert(TimelineMinuteModel minute);
  QCoro::Task<TimelineMinuteEntity> insertMinute(TimelineMinuteEntity minute) override;

 private:
  DatabaseManager& manager_;
};

}  // namespace corvantix
