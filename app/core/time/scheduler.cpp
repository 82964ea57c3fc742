#include "core/time/scheduler.h"

#include <QTimer>

#include <algorithm>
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
    // No firing comes sooner than a period less 100 ms after the last (or
    // the start): a tick gate drops ticks closer than 0.85 s. The first is
    // at the first whole second that allows; each next at the whole second
    // nearest a period on, or that least gap. After a late wake the timers
    // so come back to the whole seconds 100 ms a tick, together, without a
    // tick lost (a repeating timer would keep the lateness).
    const bool whole = repeat && interval >= std::chrono::seconds(1) && interval.count() % 1000 == 0;
    if (whole) {
      timer_->setSingleShot(true);
      const auto arm = [timer = timer_, interval](bool first) {
        const auto now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        const auto earliest = now + interval.count() - 100;
        const auto next = first ? (earliest + 999) / 1000 * 1000 : std::max((earliest + 600) / 1000 * 1000, earliest);
        timer->setInterval(std::chrono::milliseconds(next - now));
      };
      arm(true);
      QObject::connect(timer_, &QTimer::timeout, timer_, [timer = timer_, arm] {
        arm(false);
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
