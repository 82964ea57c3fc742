#include "core/time/scheduler.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <memory>
#include <vector>

namespace corvantix {
namespace {

using Millis = std::chrono::milliseconds;

Millis steadyNow() { return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch()); }

// No firing of a whole-second timer comes sooner than a period less 100 ms
// after the last (or the start): a tick gate drops ticks closer than 0.85 s.
// The first is at the first whole second that allows; each next at the
// whole second nearest a period on, or that least gap. After a late wake the
// timers so come back to the whole seconds 100 ms a tick, together, without
// a tick lost (a repeating timer would keep the lateness).
Millis firstDue(Millis now, Millis period) {
  const auto earliest = (now + period - Millis(100)).count();
  return Millis((earliest + 999) / 1000 * 1000);
}

Millis nextDue(Millis now, Millis period) {
  const auto earliest = (now + period - Millis(100)).count();
  return Millis(std::max((earliest + 600) / 1000 * 1000, earliest));
}

// The one timer behind every whole-second periodic timer of a thread: the
// program's one-, two- and fifteen-second ticks wake it once on the whole
// seconds, and the ticks due run in the order they were started, one after
// another, from one timer event.
class Heartbeat : public std::enable_shared_from_this<Heartbeat> {
 public:
  struct Entry {
    Millis period;
    Millis due;
    std::function<void()> callback;
    bool active = true;
  };

  static std::shared_ptr<Heartbeat> ofThisThread() {
    thread_local std::weak_ptr<Heartbeat> current;
    std::shared_ptr<Heartbeat> beat = current.lock();
    if (!beat) {
      beat = std::make_shared<Heartbeat>();
      current = beat;
    }
    return beat;
  }

  Heartbeat() : timer_(new QTimer) {
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { beat(); });
  }

  // The last handle may go inside a tick, within the timer's own signal.
  ~Heartbeat() {
    timer_->stop();
    timer_->deleteLater();
  }

  Heartbeat(const Heartbeat&) = delete;
  Heartbeat& operator=(const Heartbeat&) = delete;

  std::shared_ptr<Entry> add(Millis period, std::function<void()> callback) {
    auto entry = std::make_shared<Entry>(Entry{period, firstDue(steadyNow(), period), std::move(callback)});
    entries_.push_back(entry);
    if (!inBeat_) arm();
    return entry;
  }

  void remove(const std::shared_ptr<Entry>& entry) {
    entry->active = false;
    if (inBeat_) return;  // swept when the beat is over
    std::erase(entries_, entry);
    arm();
  }

 private:
  void beat() {
    // A tick may drop the last handle, and with it this heartbeat.
    const std::shared_ptr<Heartbeat> self = shared_from_this();
    const Millis now = steadyNow();
    inBeat_ = true;
    // Over a copy: a tick may start or stop timers, its own among them.
    const std::vector<std::shared_ptr<Entry>> entries = entries_;
    for (const auto& entry : entries) {
      // A timer event may come a fraction of a millisecond before the due
      // time as this clock reads it.
      if (!entry->active || entry->due > now + Millis(2)) continue;
      entry->due = nextDue(now, entry->period);
      entry->callback();
    }
    inBeat_ = false;
    std::erase_if(entries_, [](const auto& entry) { return !entry->active; });
    arm();
  }

  void arm() {
    if (entries_.empty()) {
      timer_->stop();
      return;
    }
    Millis due = entries_.front()->due;
    for (const auto& entry : entries_) due = std::min(due, entry->due);
    timer_->start(std::max(Millis(0), due - steadyNow()));
  }

  QTimer* timer_;
  std::vector<std::shared_ptr<Entry>> entries_;
  bool inBeat_ = false;
};

class HeartbeatHandle final : public TimerHandle {
 public:
  HeartbeatHandle(Millis period, std::function<void()> callback)
      : beat_(Heartbeat::ofThisThread()), entry_(beat_->add(period, std::move(callback))) {}
  ~HeartbeatHandle() override { cancel(); }

  // Safe from inside the tick itself: the beat runs over a copy.
  void cancel() override {
    if (entry_->active) beat_->remove(entry_);
  }
  [[nodiscard]] bool isActive() const override { return entry_->active; }

 private:
  std::shared_ptr<Heartbeat> beat_;
  std::shared_ptr<Heartbeat::Entry> entry_;
};

class QtTimerHandle final : public TimerHandle {
 public:
  QtTimerHandle(Millis interval, bool repeat, std::function<void()> callback) : timer_(new QTimer) {
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(!repeat);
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
  if (period >= std::chrono::seconds(1) && period.count() % 1000 == 0) {
    return std::make_unique<HeartbeatHandle>(period, std::move(callback));
  }
  return std::make_unique<QtTimerHandle>(period, true, std::move(callback));
}

}  // namespace corvantix
