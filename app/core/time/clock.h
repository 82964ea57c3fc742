#pragma once

#include <QDateTime>
#include <QElapsedTimer>

#include <chrono>

namespace corvantix {

// Wall-clock time. Engines take a Clock instead of reading the system time so
// tests can run a whole day in milliseconds.
class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual QDateTime now() const = 0;     // local time
  [[nodiscard]] virtual QDateTime nowUtc() const = 0;  // UTC
  // A monotonic reading with no fixed origin: never jumps with the wall clock.
  [[nodiscard]] virtual std::chrono::nanoseconds monotonic() const = 0;
  // Like monotonic(), but it also counts the time the system slept: the two
  // drift apart only across a suspension, never with a wall clock set or
  // stepped (by the user or NTP).
  [[nodiscard]] virtual std::chrono::nanoseconds sinceBoot() const = 0;
};

class SystemClock final : public Clock {
 public:
  [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }
  [[nodiscard]] QDateTime nowUtc() const override { return QDateTime::currentDateTimeUtc(); }
  [[nodiscard]] std::chrono::nanoseconds monotonic() const override {
    return std::chrono::nanoseconds(timer_.nsecsElapsed());
  }
  [[nodiscard]] std::chrono::nanoseconds sinceBoot() const override;

 private:
  QElapsedTimer timer_ = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
};

}  // namespace corvantix
