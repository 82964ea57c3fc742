#include "data/models/attendance_home_json.h"

#include "core/errors/exceptions.h"
#include "core/time/attendance_date_helper.h"
#include "data/models/time_tracking_id_parser.h"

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

AttendanceUser attendanceUserFrom(const ordered_json& json) {
  AttendanceUser user;
  if (auto it = json.find("name"); it != json.end() && it->is_string()) {
    user.name = QString::fromStdString(it->get<std::string>());
  }
  user.unScheduledShift = flag(json, "unScheduledShift");
  user.isLocationRequired = flag(json, "is_location_required");
  return user;
}

AttendanceRecord attendanceRecordFrom(const ordered_json& json, const QDate& today) {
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

AttendanceHomeModel attendanceHomeFrom(const ordered_json& json, const QDate& today) {
  AttendanceHomeModel home;
  if (auto it = json.find("user"); it != json.end() && it->is_object()) home.user = attendanceUserFrom(*it);
  if (auto it = json.find("attendance"); it != json.end() && it->is_object()) {
    home.attendance = attendanceRecordFrom(*it, today);
  }
  home.timeTrackingId = TimeTrackingIdParser::parse(json);
  return home;
}

}  // namespace corvantix
