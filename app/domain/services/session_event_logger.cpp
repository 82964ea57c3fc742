#include "domain/services/session_event_logger.h"

#include "core/time/timestamps.h"

namespace corvantix {

QCoro::Task<> SessionEventLogger::log(SessionEventType type) {
  const QDateTime now = clock_.now();
  SessionEventModel row{uuid_(), sessionEventTypeName(type), toLocalTimestamp(now), std::nullopt};
  if (hook_) hook_(type, now);
  co_await dao_.insert(std::move(row));
}

}  // namespace corvantix
