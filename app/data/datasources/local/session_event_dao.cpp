#include "data/datasources/local/session_event_dao.h"

namespace corvantix {

QCoro::Task<> SessionEventDao::insert(SessionEventModel event) {
  sqlInsert(manager_.database(), QStringLiteral("session_events"), event.toMap());
  co_return;
}

QCoro::Task<> SessionEventDao::insertEvent(QString id, SessionEventType type, QDateTime recordedAt) {
  SessionEventModel row{id, sessionEventTypeName(type), toLocalTimestamp(recordedAt), std::nullopt};
  co_await insert(std::move(row));
}

}  // namespace corvantix
