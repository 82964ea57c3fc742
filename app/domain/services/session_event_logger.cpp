#include "domain/services/session_event_logger.h"

namespace corvantix {

QCoro::Task<> SessionEventLogger::log(SessionEventType type, std::optional<QString> note) {
  const QDateTime now = clock_.now();
  const QString id = uuid_();
  if (hook_) hook_(type, now);
  co_await store_.insertEvent(id, type, now, std::move(note));
}

}  // namespace corvantix
