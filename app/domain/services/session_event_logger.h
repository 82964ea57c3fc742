#pragma once

#include "core/time/clock.h"
#include "core/util/uuid.h"
#include "domain/entities/session_event_type.h"
#include "domain/repositories/session_event_store.h"

#include <functional>

namespace corvantix {

// Writes each session event to the local store, after handing it to the
// hook (the state buffer of the next batch).
class SessionEventLogger {
 public:
  using Hook = std::function<void(SessionEventType, const QDateTime&)>;

  SessionEventLogger(SessionEventStore& store, UuidGenerator uuid, const Clock& clock, Hook hook)
      : store_(store), uuid_(std::move(uuid)), clock_(clock), hook_(std::move(hook)) {}

  QCoro::Task<> log(SessionEventType type, std::optional<QString> note = std::nullopt);

 private:
  SessionEventStore& store_;
  UuidGenerator uuid_;
  const Clock& clock_;
  Hook hook_;
};

}  // namespace corvantix
