#include "domain/sensors/input_event_counter.h"

#include <utility>

namespace corvantix {

QCoro::Task<> ReusedInputCounts::start() {
  ++generation_;
  last_.reset();
  co_await counter_->start();
}

QCoro::Task<> ReusedInputCounts::stop() {
  ++generation_;
  last_.reset();
  co_await counter_->stop();
}

QCoro::Task<> ReusedInputCounts::reset() {
  ++generation_;
  last_.reset();
  co_await counter_->reset();
}

QCoro::Task<InputEventCounts> ReusedInputCounts::remember(QCoro::Task<InputEventCounts> reading) {
  const quint64 generation = generation_;
  const InputEventCounts counts = co_await std::move(reading);
  // Stamped when the answer is in.
  if (generation == generation_) last_ = Reading{counts, clock_.monotonic()};
  co_return counts;
}

QCoro::Task<InputEventCounts> ReusedInputCounts::getCounts() { return remember(counter_->getCounts()); }

QCoro::Task<InputEventCounts> ReusedInputCounts::getSampledCounts() { return remember(counter_->getSampledCounts()); }

QCoro::Task<InputEventCounts> ReusedInputCounts::getRecentCounts() {
  if (last_ && clock_.monotonic() - last_->at < reuseFor_) {
    const InputEventCounts counts = last_->counts;
    co_return counts;
  }
  const InputEventCounts fresh = co_await getCounts();
  co_return fresh;
}

}  // namespace corvantix
