#pragma once

#include "core/time/clock.h"
#include "core/util/uuid.h"
#include "data/datasources/local/session_event_dao.h"
#include "domain/entities/session_event_type.h"

#include <functional>

namespace corvantix {

// Writes each session event to the local store, after handing it to the
// hook (the state buffer of the next batch).
class SessionEventLogger {
 public:
  using Hook = std::function<void(SessionEventType, const QDateTime&)>;

  SessionEventLogger(SessionEventDao& dao, UuidGenerator uuid, const Clock& clock, Hook hook)
      : dao_(dao), uuid_(std::move(uuid)), clock_(clock), hook_(std::move(hook)) {}

  QCoro::Task<> log(SessionEventType type);

 private:
  SessionEventDao& dao_;
  UuidGenerator uuid_;
  const Clock& clock_;
  Hook hook_;
};

}  // namespace corvantix
