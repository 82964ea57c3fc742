#include "data/datasources/local/session_event_dao.h"

namespace corvantix {

QCoro::Task<> SessionEventDao::insert(SessionEventModel event) {
  sqlInsert(manager_.database(), QStringLiteral("session_events"), event.toMap());
  co_return;
}

}  // namespace corvantix
