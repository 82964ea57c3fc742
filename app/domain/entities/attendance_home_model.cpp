#include "domain/entities/attendance_home_model.h"

#include "core/time/attendance_date_helper.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace corvantix {

std::optional<std::chrono::seconds> minutesToDuration(const std::optional<double>& minutes) {
  if (!minutes || !(*minutes > 0)) return std::nullopt;
  // A server's nonsense (1e300, infinity) must not overflow the seconds: no
  // day holds more than a billion minutes.
  constexpr double kMaxMinutes = 1e9;
  const double whole = std::floor(std::min(*minutes, kMaxMinutes));
  return std::chrono::seconds(static_cast<qint64>(whole) * 60 +
                              std::llround((std::min(*minutes, kMaxMinutes) - whole) * 60.0));
}

QString AttendanceUser::displayFirstName() const {
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  const QString trimmed = name.value_or(QString()).trimmed();
  return trimmed.isEmpty() ? QString() : trimmed.split(spaces).front();
}

std::optional<QString> AttendanceRecord::scheduledShiftLabel() const {
  if (!startShiftTime || !endShiftTime) return std::nullopt;
  return AttendanceDateHelper::formatClock(*startShiftTime) + QStringLiteral(" – ") +
         AttendanceDateHelper::formatClock(*endShiftTime);
}

std::optional<std::chrono::seconds> AttendanceRecord::defaultWorkDuration() const {
  return minutesToDuration(defaultWorkTime);
}

std::optional<std::chrono::seconds> AttendanceRecord::defaultBreakDuration() const {
  return minutesToDuration(defaultBreakTime);
}

}  // namespace corvantix
