#pragma once

#include "data/datasources/local/database_manager.h"
#include "data/models/session_event_model.h"
#include "domain/repositories/session_event_store.h"

#include <QCoro/QCoroTask>

namespace corvantix {

class SessionEventDao : public SessionEventStore {
 public:
  explicit SessionEventDao(DatabaseManager& manager) : manager_(manager) {}

  QCoro::Task<> insert(SessionEventModel event);
  QCoro::Task<> insertEvent(QString id, SessionEventType type, QDateTime recordedAt,
                            std::optional<QString> note) override;
  QCoro::Task<std::vector<SessionEventRecord>> eventsBetween(QDateTime from, QDateTime to) override;
  QCoro::Task<std::optional<SessionEventRecord>> lastChangeBefore(QDateTime at) override;

 private:
  DatabaseManager& manager_;
};

}  // namespace corvantix
