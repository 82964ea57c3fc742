#pragma once

#include <QDateTime>

namespace corvantix {

// Wall-clock time. Engines take a Clock instead of reading the system time so
// tests can run a whole day in milliseconds.
class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual QDateTime now() const = 0;     // local time
  [[nodiscard]] virtual QDateTime nowUtc() const = 0;  // UTC
};

class SystemClock final : public Clock {
 public:
  [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }
  [[nodiscard]] QDateTime nowUtc() const override { return QDateTime::currentDateTimeUtc(); }
};

}  // namespace corvantix
