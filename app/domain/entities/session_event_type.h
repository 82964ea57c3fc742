#pragma once

#include <QString>

#include <optional>

namespace corvantix {

enum class SessionEventType {
  sessionStarted,
  sessionStopped,
  idleStarted,
  idleEnded,
  approachingIdle,
  breakStarted,
  breakResumed,
  clockOut,
};

// The type's own name, as stored locally ("sessionStarted").
QString sessionEventTypeName(SessionEventType type);

// The name a batch reports it under; sessionStopped has none.
std::optional<QString> sessionEventUploadName(SessionEventType type);

// Reads an upload name back (trimmed, any case), plus "stopped".
std::optional<SessionEventType> sessionEventTypeFromUploadName(const QString& name);

}  // namespace corvantix
