#pragma once

#include "domain/entities/session_event_type.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

namespace corvantix {

// The local record of session events.
class SessionEventStore {
 public:
  virtual ~SessionEventStore() = default;
  virtual QCoro::Task<> insertEvent(QString id, SessionEventType type, QDateTime recordedAt) = 0;
};

}  // namespace corvantix
