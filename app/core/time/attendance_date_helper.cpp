#include "core/time/attendance_date_helper.h"

#include "core/errors/exceptions.h"

#include <QLocale>

namespace corvantix {

std::optional<QDateTime> AttendanceDateHelper::parseTimeOnToday(const QString& text, const QDate& today) {
  if (text.isEmpty()) return std::nullopt;
  const QString joined = today.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + text.trimmed();
  const QDateTime parsed = QDateTime::fromString(joined, Qt::ISODateWithMs);
  if (!parsed.isValid() || parsed.timeSpec() != Qt::LocalTime) {
    throw AttendanceApiException(QStringLiteral("Invalid time of day: ") + text);
  }
  return parsed;
}

QString AttendanceDateHelper::formatClock(const QDateTime& time) {
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(time.toLocalTime(), QStringLiteral("hh:mm AP"));
}

BreakSplit AttendanceBreakDurations::split(const std::optional<QDateTime>& breakStart,
                                           const std::optional<QDateTime>& currentTime, bool inBreak,
                                           std::chrono::seconds breakTotal) {
  std::chrono::seconds live{0};
  if (breakStart && currentTime && *currentTime > *breakStart) {
    live = std::chrono::seconds(breakStart->secsTo(*currentTime));
  }
  std::chrono::seconds earlier = inBreak ? breakTotal - live : breakTotal;
  if (earlier < std::chrono::seconds(0)) earlier = std::chrono::seconds(0);
  return {earlier, live};
}

}  // namespace corvantix
