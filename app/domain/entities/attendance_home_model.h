#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace corvantix {

enum class AttendanceStatus { idle, working, inBreak, clockedOut };

// A shift runs: working or on a break.
inline bool isShiftActive(std::optional<AttendanceStatus> status) {
  return status == AttendanceStatus::working || status == AttendanceStatus::inBreak;
}

struct AttendanceUser {
  std::optional<QString> name;
  std::optional<bool> unScheduledShift;
  std::optional<bool> isLocationRequired;

  // The first word of the trimmed name, or "".
  friend bool operator==(const AttendanceUser&, const AttendanceUser&) = default;
  [[nodiscard]] QString displayFirstName() const;
};

struct AttendanceRecord {
  std::optional<QDateTime> clockIn;
  std::optional<QDateTime> clockOut;
  std::optional<QDateTime> breakIn;
  std::optional<QDateTime> currentTime;
  double workedMinutes = 0;
  double breakMinutes = 0;
  AttendanceStatus status = AttendanceStatus::idle;
  std::optional<double> defaultWorkTime;
  std::optional<double> defaultBreakTime;
  std::optional<QDateTime> startShiftTime;
  std::optional<QDateTime> endShiftTime;
  std::optional<qint64> timeTrackingId;

  // "09:00 AM – 05:00 PM" when both shift ends are known.
  friend bool operator==(const AttendanceRecord&, const AttendanceRecord&) = default;
  [[nodiscard]] std::optional<QString> scheduledShiftLabel() const;
  [[nodiscard]] std::optional<std::chrono::seconds> defaultWorkDuration() const;
  [[nodiscard]] std::optional<std::chrono::seconds> defaultBreakDuration() const;
};

// The attendance day as the service reports it.
struct AttendanceHomeModel {
  std::optional<AttendanceUser> user;
  std::optional<AttendanceRecord> attendance;
  std::optional<qint64> timeTrackingId;

  friend bool operator==(const AttendanceHomeModel&, const AttendanceHomeModel&) = default;
};

// Whole minutes plus round(fraction × 60) seconds; none unless above 0.
std::optional<std::chrono::seconds> minutesToDuration(const std::optional<double>& minutes);

}  // namespace corvantix
