#include "core/time/scheduler.h"

#include <QTimer>

#include <chrono>
#include <coroutine>

namespace corvantix {
namespace {

class QtTimerHandle final : public TimerHandle {
 public:
  QtTimerHandle(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback) : timer_(new QTimer) {
    timer_->setTimerType(Qt::PreciseTimer);
    // Periodic timers of whole seconds fire on the whole seconds of the
    // monotonic clock, all of them in the same moment: the program's many
    // one- and two-second ticks then wake it once a second, not once each.
    // The first firing is at the first whole second at least a period less
    // 100 ms from now: never so early that a tick gate counting from the
    // start (it drops ticks closer than 0.85 s) would refuse it.
    const bool whole = repeat && interval >= std::chrono::seconds(1) && interval.count() % 1000 == 0;
    if (whole) {
      const auto now =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
      const auto due = now + interval.count();
      const auto aligned = (due - 100 + 999) / 1000 * 1000;
      timer_->setSingleShot(true);
      timer_->setInterval(std::chrono::milliseconds(aligned - now));
      QObject::connect(timer_, &QTimer::timeout, timer_, [timer = timer_, interval] {
        if (!timer->isSingleShot()) return;
        timer->setSingleShot(false);
        timer->setInterval(interval);
        timer->start();
      });
    } else {
      timer_->setSingleShot(!repeat);
      timer_->setInterval(interval);
    }
    // After the re-arm above: the callback may stop or drop the timer.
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
