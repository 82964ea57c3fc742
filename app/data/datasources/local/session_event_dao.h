#pragma once

#include "data/datasources/local/database_manager.h"
#include "data/models/session_event_model.h"

#include <QCoro/QCoroTask>

namespace corvantix {

class SessionEventDao {
 public:
  explicit SessionEventDao(DatabaseManager& manager) : manager_(manager) {}
  QCoro::Task<> insert(SessionEventModel event);

 private:
  DatabaseManager& manager_;
};

}  // namespace corvantix
