#include "domain/entities/session_event_type.h"

#include <array>
#include <utility>

namespace corvantix {
namespace {

struct Names {
  SessionEventType type;
  const char* name;
  const char* upload;  // nullptr: not reported
};

constexpr std::array<Names, 9> kNames{{
    {SessionEventType::sessionStarted, "sessionStarted", "started"},
    {SessionEventType::sessionStopped, "sessionStopped", nullptr},
    {SessionEventType::idleStarted, "idleStarted", "idle_paused"},
    {SessionEventType::idleEnded, "idleEnded", "resumed"},
    {SessionEventType::approachingIdle, "approachingIdle", "idle_soon"},
    {SessionEventType::breakStarted, "breakStarted", "break_started"},
    {SessionEventType::breakResumed, "breakResumed", "break_resumed"},
    {SessionEventType::clockOut, "clockOut", "clock_out"},
    {SessionEventType::idlePromptAnswered, "idlePromptAnswered", nullptr},
}};

}  // namespace

QString sessionEventTypeName(SessionEventType type) {
  return QLatin1String(kNames[static_cast<std::size_t>(type)].name);
}

namespace {
constexpr std::array<std::pair<IdleAnswer, const char*>, 4> kAnswers{{
    {IdleAnswer::working, "working"},
    {IdleAnswer::away, "away"},
    {IdleAnswer::expired, "expired"},
    {IdleAnswer::back, "back"},
}};
}  // namespace

QString idleAnswerNote(IdleAnswer answer) { return QLatin1String(kAnswers[static_cast<std::size_t>(answer)].second); }

std::optional<IdleAnswer> idleAnswerFromNote(const QString& note) {
  for (const auto& [answer, name] : kAnswers) {
    if (note == QLatin1String(name)) return answer;
  }
  return std::nullopt;
}

std::optional<SessionEventType> sessionEventTypeFromName(const QString& name) {
  for (const auto& entry : kNames) {
    if (name == QLatin1String(entry.name)) return entry.type;
  }
  return std::nullopt;
}

std::optional<QString> sessionEventUploadName(SessionEventType type) {
  const char* upload = kNames[static_cast<std::size_t>(type)].upload;
  if (upload == nullptr) return std::nullopt;
  return QString::fromLatin1(upload);
}

std::optional<SessionEventType> sessionEventTypeFromUploadName(const QString& name) {
  const QString normalized = name.trimmed().toLower();
  if (normalized == QLatin1String("stopped")) return SessionEventType::sessionStopped;
  for (const auto& entry : kNames) {
    if (entry.upload != nullptr && normalized == QLatin1String(entry.upload)) return entry.type;
  }
  return std::nullopt;
}

}  // namespace corvantix
