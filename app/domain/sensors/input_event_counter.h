#pragma once

#include "domain/entities/input_event_counts.h"

#include "core/time/clock.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace corvantix {

// System-wide key and mouse-button presses, as running totals and as an
// interval that can be read and zeroed in one step.
class InputEventCounter {
 public:
  virtual ~InputEventCounter() = default;
  virtual QCoro::Task<> start() = 0;
  virtual QCoro::Task<> stop() = 0;
  virtual QCoro::Task<> reset() = 0;
  // The running totals as they stand now, asked of the desktop.
  virtual QCoro::Task<InputEventCounts> getCounts() = 0;
  // The running totals as this second's reading of the desktop has them,
  // for the tracking engine's tick, which reads the window in the same
  // reading: they may be up to half a second old, so a reader that closes
  // an interval asks getCounts() instead.
  virtual QCoro::Task<InputEventCounts> getSampledCounts() { return getCounts(); }
  // The running totals for a reader that only shows them: a reading taken
  // for another reader within the last second will do.
  virtual QCoro::Task<InputEventCounts> getRecentCounts() { return getCounts(); }
  virtual QCoro::Task<> resetInterval() = 0;
  virtual QCoro::Task<InputEventCounts> snapshotIntervalAndReset() = 0;
};

// Remembers each reading of the running totals, and gives it to the readers
// that only show them while it is younger than `reuseFor`: while a day is
// tracked, the engine reads the totals each second and the live counters
// take that reading instead of asking the desktop again. Zeroing, starting
// or stopping the counter forgets it.
class ReusedInputCounts final : public InputEventCounter {
 public:
  static constexpr std::chrono::milliseconds kReuseFor{1200};

  ReusedInputCounts(std::shared_ptr<InputEventCounter> counter, const Clock& clock,
                    std::chrono::milliseconds reuseFor = kReuseFor)
      : counter_(std::move(counter)), clock_(clock), reuseFor_(reuseFor) {}

  QCoro::Task<> start() override;
  QCoro::Task<> stop() override;
  QCoro::Task<> reset() override;
  QCoro::Task<InputEventCounts> getCounts() override;
  QCoro::Task<InputEventCounts> getSampledCounts() override;
  QCoro::Task<InputEventCounts> getRecentCounts() override;
  QCoro::Task<> resetInterval() override { return counter_->resetInterval(); }
  QCoro::Task<InputEventCounts> snapshotIntervalAndReset() override { return counter_->snapshotIntervalAndReset(); }

 private:
  struct Reading {
    InputEventCounts counts;
    std::chrono::nanoseconds at;
  };

  std::shared_ptr<InputEventCounter> counter_;
  const Clock& clock_;
  std::chrono::milliseconds reuseFor_;
  std::optional<Reading> last_;
  QCoro::Task<InputEventCounts> remember(QCoro::Task<InputEventCounts> reading);
  // Moved on by every zeroing, start and stop: a reading that was on its way
  // meanwhile is not remembered.
  quint64 generation_ = 0;
};

}  // namespace corvantix
