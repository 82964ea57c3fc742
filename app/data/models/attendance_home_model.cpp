#include "data/models/attendance_home_model.h"

#include "core/errors/exceptions.h"
#include "core/time/attendance_date_helper.h"
#include "data/models/time_tracking_id_parser.h"

#include <QRegularExpression>

#include <cmath>

namespace corvantix {
namespace {

using nlohmann::ordered_json;

std::optional<double> number(const ordered_json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    bool ok = false;
    const double value = QString::fromStdString(it->get<std::string>()).trimmed().toDouble(&ok);
    if (ok && std::isfinite(value)) return value;
  }
  return std::nullopt;
}

std::optional<QDateTime> timeOnToday(const ordered_json& json, const char* key, const QDate& today) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw AttendanceApiException(QStringLiteral("Invalid time of day in %1").arg(key));
  return AttendanceDateHelper::parseTimeOnToday(QString::fromStdString(it->get<std::string>()), today);
}

std::optional<bool> flag(const ordered_json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

AttendanceStatus statusOf(const ordered_json& json) {
  auto it = json.find("status");
  if (it == json.end() || it->is_null()) return AttendanceStatus::idle;
  if (!it->is_number_integer() && !it->is_number_unsigned()) {
    throw AttendanceApiException(QStringLiteral("Invalid attendance status"));
  }
  switch (it->get<qint64>()) {
    case 1:
      return AttendanceStatus::working;
    case 2:
      return AttendanceStatus::clockedOut;
    case 3:
      return AttendanceStatus::inBreak;
    default:
      return AttendanceStatus::idle;
  }
}

}  // namespace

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

AttendanceUser AttendanceUser::fromJson(const ordered_json& json) {
  AttendanceUser user;
  if (auto it = json.find("name"); it != json.end() && it->is_string()) {
    user.name = QString::fromStdString(it->get<std::string>());
  }
  user.unScheduledShift = flag(json, "unScheduledShift");
  user.isLocationRequired = flag(json, "is_location_required");
  return user;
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

AttendanceRecord AttendanceRecord::fromJson(const ordered_json& json, const QDate& today) {
  AttendanceRecord record;
  record.clockIn = timeOnToday(json, "clock_in", today);
  record.clockOut = timeOnToday(json, "clock_out", today);
  record.breakIn = timeOnToday(json, "break_in", today);
  record.currentTime = timeOnToday(json, "current_time", today);
  record.workedMinutes = number(json, "worked_minutes").value_or(0);
  record.breakMinutes = number(json, "break_minutes").value_or(0);
  record.status = statusOf(json);
  record.defaultWorkTime = number(json, "default_work_time");
  record.defaultBreakTime = number(json, "default_break_time");
  record.startShiftTime = timeOnToday(json, "start_shift_time", today);
  record.endShiftTime = timeOnToday(json, "end_shift_time", today);
  record.timeTrackingId = TimeTrackingIdParser::parse(json);
  return record;
}

AttendanceHomeModel AttendanceHomeModel::fromJson(const ordered_json& json, const QDate& today) {
  AttendanceHomeModel home;
  if (auto it = json.find("user"); it != json.end() && it->is_object()) home.user = AttendanceUser::fromJson(*it);
  if (auto it = json.find("attendance"); it != json.end() && it->is_object()) {
    home.attendance = AttendanceRecord::fromJson(*it, today);
  }
  home.timeTrackingId = TimeTrackingIdParser::parse(json);
  return home;
}

}  // namespace corvantix
