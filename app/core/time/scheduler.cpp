#include "core/time/scheduler.h"

#include <QTimer>

#include <coroutine>

namespace corvantix {
namespace {

class QtTimerHandle final : public TimerHandle {
 public:
  QtTimerHandle(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback) : timer_(new QTimer) {
    timer_->setSingleShot(!repeat);
    // Periodic timers of whole seconds may fire up to 5 % early or late: Qt
    // then lines them up on the same moments, so the program's many one- and
    // two-second ticks wake it once or twice a second instead of once each.
    // Their average period stays exact.
    const bool whole = repeat && interval >= std::chrono::seconds(1) && interval.count() % 1000 == 0;
    timer_->setTimerType(whole ? Qt::CoarseTimer : Qt::PreciseTimer);
    timer_->setInterval(interval);
    QObject::connect(timer_, &QTimer::timeout, timer_, [callback = std::move(callback)]() { callback(); });
    timer_->start();
  }

  ~QtTimerHandle() override {
    timer_->stop();
    // The handle may be destroyed from inside the timer's own callback.
    timer_->deleteLater();
  }

  void cancel() override { timer_->stop(); }
  [[nodiscard]] bool isActive() const override { return timer_->isActive(); }

 private:
  QTimer* timer_;
};

struct DelayAwaiter {
  Scheduler& scheduler;
  std::chrono::milliseconds duration;
  TimerPtr* timer;  // owned by the awaiting coroutine's frame

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    *timer = scheduler.singleShot(duration, [handle]() { handle.resume(); });
  }
  void await_resume() noexcept {}
};

}  // namespace

QCoro::Task<> Scheduler::delay(std::chrono::milliseconds duration) {
  // A named awaiter: g++ 12 destroys non-trivial temporaries of a co_await
  // expression twice.
  TimerPtr timer;
  DelayAwaiter awaiter{*this, duration, &timer};
  co_await awaiter;
}

TimerPtr QtScheduler::singleShot(std::chrono::milliseconds delay, std::function<void()> callback) {
  return std::make_unique<QtTimerHandle>(delay, false, std::move(callback));
}

TimerPtr QtScheduler::periodic(std::chrono::milliseconds period, std::function<void()> callback) {
  return std::make_unique<QtTimerHandle>(period, true, std::move(callback));
}

}  // namespace corvantix
