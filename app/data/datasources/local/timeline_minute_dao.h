#pragma once

#include "data/datasources/local/database_manager.h"
#include "data/models/timeline_minute_model.h"

#include <QCoro/QCoroTask>

namespace corvantix {

class TimelineMinuteDao {
 public:
  explicit TimelineMinuteDao(DatabaseManager& manager) : manager_(manager) {}
  QCoro::Task<> insert(TimelineMinuteModel minute);

 private:
  DatabaseManager& manager_;
};

}  // namespace corvantix
