#pragma once

#include "core/time/clock.h"
#include "core/time/scheduler.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace corvantix::testing {

// Virtual time for tests: a clock and a scheduler in one. Nothing happens
// until advance(), which moves time forward and fires every timer that falls
// due, in time order (ties in the order they were armed), with the clock set
// to each timer's due time while it runs.
class VirtualClock final : public Clock, public Scheduler {
 public:
  explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0)));

  [[nodiscard]] QDateTime now() const override;
  [[nodiscard]] QDateTime nowUtc() const override;
  [[nodiscard]] std::chrono::nanoseconds monotonic() const override { return std::chrono::milliseconds(elapsedMs_); }
  [[nodiscard]] std::chrono::nanoseconds sinceBoot() const override {
    return std::chrono::milliseconds(elapsedMs_ + suspendedMs_);
  }

  [[nodiscard]] TimerPtr singleShot(std::chrono::milliseconds delay, std::function<void()> callback) override;
  [[nodiscard]] TimerPtr periodic(std::chrono::milliseconds period, std::function<void()> callback) override;

  void advance(std::chrono::milliseconds by);
  // Moves the wall clock without touching timers (a user or DST clock change).
  void jumpWallClock(std::chrono::milliseconds by);
  // The system slept for `by`: the wall clock and the time since boot move
  // on, the monotonic clock and the timers stand still.
  void suspend(std::chrono::milliseconds by) {
    jumpWallClock(by);
    suspendedMs_ += by.count();
  }

  [[nodiscard]] std::int64_t elapsedMs() const { return elapsedMs_; }
  [[nodiscard]] std::size_t activeTimerCount() const;

 private:
  struct Timer {
    std::int64_t dueMs = 0;
    std::int64_t periodMs = 0;  // 0 for one-shot
    std::uint64_t sequence = 0;
    bool active = true;
    std::function<void()> callback;
  };
  class Handle;

  TimerPtr arm(std::chrono::milliseconds delay, std::int64_t periodMs, std::function<void()> callback);
  std::shared_ptr<Timer> nextDue(std::int64_t limitMs);

  QDateTime start_;
  std::int64_t elapsedMs_ = 0;
  std::int64_t wallOffsetMs_ = 0;
  std::int64_t suspendedMs_ = 0;
  std::uint64_t nextSequence_ = 0;
  std::vector<std::shared_ptr<Timer>> timers_;
};

}  // namespace corvantix::testing
