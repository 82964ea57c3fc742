#pragma once

#include "domain/entities/session_event_type.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace corvantix {

// A session event as the local record has it; the note says more where the
// type alone does not (a pause for a lock, how an idle prompt was answered).
struct SessionEventRecord {
  SessionEventType type = SessionEventType::sessionStarted;
  QDateTime recordedAt;
  std::optional<QString> note;
  friend bool operator==(const SessionEventRecord&, const SessionEventRecord&) = default;
};

// The local record of session events.
class SessionEventStore {
 public:
  virtual ~SessionEventStore() = default;
  virtual QCoro::Task<> insertEvent(QString id, SessionEventType type, QDateTime recordedAt,
                                    std::optional<QString> note) = 0;
  // The events recorded in [from, to), oldest first; rows of an unknown
  // type or an unreadable time are left out.
  virtual QCoro::Task<std::vector<SessionEventRecord>> eventsBetween(QDateTime from, QDateTime to) = 0;
  // The last event before `at` that began a kind of time (a start, pause,
  // resume or stop): what was going on at `at`. None when there was none.
  virtual QCoro::Task<std::optional<SessionEventRecord>> lastChangeBefore(QDateTime at) = 0;
};

}  // namespace corvantix
