#include "domain/services/session_event_logger.h"

namespace corvantix {

QCoro::Task<> SessionEventLogger::log(SessionEventType type) {
  const QDateTime now = clock_.now();
  const QString id = uuid_();
  if (hook_) hook_(type, now);
  co_await store_.insertEvent(id, type, now);
}

}  // namespace corvantix
