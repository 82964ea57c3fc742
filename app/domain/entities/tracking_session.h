#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvantix {

enum class SessionStatus { running, paused };
enum class PauseReason { idle, userBreak };
enum class ActivityCountMode { automatic, forceActive, forceIdle };

// The running tracking session.
struct TrackingSession {
  QString timeLogId;
  QString taskId;
  SessionStatus status = SessionStatus::running;
  QDateTime startedAt;
  std::optional<QDateTime> pausedAt;

  friend bool operator==(const TrackingSession&, const TrackingSession&) = default;
};

}  // namespace corvantix
