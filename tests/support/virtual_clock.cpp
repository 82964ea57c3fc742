#include "virtual_clock.h"

#include <algorithm>

namespace corvantix::testing {

class VirtualClock::Handle final : public TimerHandle {
 public:
  explicit Handle(std::shared_ptr<Timer> timer) : timer_(std::move(timer)) {}
  ~Handle() override { cancel(); }
  void cancel() override { timer_->active = false; }
  [[nodiscard]] bool isActive() const override { return timer_->active; }

 private:
  std::shared_ptr<Timer> timer_;
};

VirtualClock::VirtualClock(QDateTime start) : start_(std::move(start)) {}

QDateTime VirtualClock::now() const { return start_.addMSecs(elapsedMs_ + wallOffsetMs_); }

QDateTime VirtualClock::nowUtc() const { return now().toUTC(); }

TimerPtr VirtualClock::singleShot(std::chrono::milliseconds delay, std::function<void()> callback) {
  return arm(delay, 0, std::move(callback));
}

TimerPtr VirtualClock::periodic(std::chrono::milliseconds period, std::function<void()> callback) {
  // A zero period would spin for ever inside advance().
  return arm(period, std::max<std::int64_t>(1, period.count()), std::move(callback));
}

TimerPtr VirtualClock::arm(std::chrono::milliseconds delay, std::int64_t periodMs, std::function<void()> callback) {
  auto timer = std::make_shared<Timer>();
  timer->dueMs = elapsedMs_ + std::max<std::int64_t>(0, delay.count());
  timer->periodMs = periodMs;
  timer->sequence = nextSequence_++;
  timer->callback = std::move(callback);
  timers_.push_back(timer);
  return std::make_unique<Handle>(timer);
}

std::shared_ptr<VirtualClock::Timer> VirtualClock::nextDue(std::int64_t limitMs) {
  std::erase_if(timers_, [](const auto& t) { return !t->active; });
  std::shared_ptr<Timer> best;
  for (const auto& t : timers_) {
    if (t->dueMs > limitMs) continue;
    if (!best || t->dueMs < best->dueMs || (t->dueMs == best->dueMs && t->sequence < best->sequence)) best = t;
  }
  return best;
}

void VirtualClock::advance(std::chrono::milliseconds by) {
  const std::int64_t target = elapsedMs_ + std::max<std::int64_t>(0, by.count());
  while (auto timer = nextDue(target)) {
    elapsedMs_ = std::max(elapsedMs_, timer->dueMs);
    if (timer->periodMs > 0) {
      timer->dueMs += timer->periodMs;
      timer->sequence = nextSequence_++;
    } else {
      timer->active = false;
    }
    // Copy: the callback may cancel or destroy its own timer.
    auto callback = timer->callback;
    callback();
  }
  elapsedMs_ = target;
}

void VirtualClock::jumpWallClock(std::chrono::milliseconds by) { wallOffsetMs_ += by.count(); }

std::size_t VirtualClock::activeTimerCount() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->active; }));
}

}  // namespace corvantix::testing
