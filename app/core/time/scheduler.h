#pragma once

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace corvantix {

// A running timer. Destroying the handle cancels the timer; it is safe to do so
// from inside the timer's own callback.
class TimerHandle {
 public:
  virtual ~TimerHandle() = default;
  virtual void cancel() = 0;
  [[nodiscard]] virtual bool isActive() const = 0;
};

using TimerPtr = std::unique_ptr<TimerHandle>;

// Makes timers and delays. Production runs on QTimer; tests use a virtual
// clock that fires due timers in time order without waiting.
class Scheduler {
 public:
  virtual ~Scheduler() = default;

  [[nodiscard]] virtual TimerPtr singleShot(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
  [[nodiscard]] virtual TimerPtr periodic(std::chrono::milliseconds period, std::function<void()> callback) = 0;

  // Completes after `duration` on this scheduler's time.
  QCoro::Task<> delay(std::chrono::milliseconds duration);
};

// The production scheduler, on the calling thread's event loop.
class QtScheduler final : public Scheduler {
 public:
  [[nodiscard]] TimerPtr singleShot(std::chrono::milliseconds delay, std::function<void()> callback) override;
  [[nodiscard]] TimerPtr periodic(std::chrono::milliseconds period, std::function<void()> callback) override;
};

}  // namespace corvantix
