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
  // Kept locally only: how an idle prompt was answered (the note says).
  idlePromptAnswered,
};

// The type's own name, as stored locally ("sessionStarted").
QString sessionEventTypeName(SessionEventType type);

// How an idle prompt ended, as the note of its idlePromptAnswered event:
// answered working, answered away, left to expire, or back after idle mode.
enum class IdleAnswer { working, away, expired, back };
QString idleAnswerNote(IdleAnswer answer);
std::optional<IdleAnswer> idleAnswerFromNote(const QString& note);
// The note of an idleStarted event for a lock or sleep.
inline constexpr char kLockPauseNote[] = "lock";

// Reads a stored name back.
std::optional<SessionEventType> sessionEventTypeFromName(const QString& name);
// The name a batch reports it under; sessionStopped has none.
std::optional<QString> sessionEventUploadName(SessionEventType type);

// Reads an upload name back (trimmed, any case), plus "stopped".
std::optional<SessionEventType> sessionEventTypeFromUploadName(const QString& name);

}  // namespace corvantix
