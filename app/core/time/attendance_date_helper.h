#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace corvantix {

class AttendanceDateHelper {
 public:
  // "09:30" or "09:30:15" → that time on `today` (local). None for an empty
  // text; text of another shape throws AttendanceApiException.
  static std::optional<QDateTime> parseTimeOnToday(const QString& text, const QDate& today);
  // "hh:mm a" in US English, e.g. "09:05 AM".
  static QString formatClock(const QDateTime& time);
};

// The running break and the breaks before it, from the server's figures.
struct BreakSplit {
  std::chrono::seconds earlierBreaks{0};
  std::chrono::seconds liveBreak{0};
  friend bool operator==(const BreakSplit&, const BreakSplit&) = default;
};

class AttendanceBreakDurations {
 public:
  static BreakSplit split(const std::optional<QDateTime>& breakStart, const std::optional<QDateTime>& currentTime,
                          bool inBreak, std::chrono::seconds breakTotal);
};

}  // namespace corvantix
