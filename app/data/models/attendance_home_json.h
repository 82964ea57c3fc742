#pragma once

#include "domain/entities/attendance_home_model.h"

#include <QDate>

#include <nlohmann/json.hpp>

namespace corvantix {

// The attendance service's home answer, read into the attendance day.

AttendanceUser attendanceUserFrom(const nlohmann::ordered_json& json);

// Times of day are placed on `today`. A status that is not an integer,
// or a time of another shape, throws AttendanceApiException.
AttendanceRecord attendanceRecordFrom(const nlohmann::ordered_json& json, const QDate& today);

AttendanceHomeModel attendanceHomeFrom(const nlohmann::ordered_json& json, const QDate& today);

}  // namespace corvantix
