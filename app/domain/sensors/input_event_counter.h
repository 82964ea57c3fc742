#pragma once

#include "domain/entities/input_event_counts.h"

#include <QCoro/QCoroTask>

namespace corvantix {

// System-wide key and mouse-button presses, as running totals and as an
// interval that can be read and zeroed in one step.
class InputEventCounter {
 public:
  virtual ~InputEventCounter() = default;
  virtual QCoro::Task<> start() = 0;
  virtual QCoro::Task<> stop() = 0;
  virtual QCoro::Task<> reset() = 0;
  virtual QCoro::Task<InputEventCounts> getCounts() = 0;
  virtual QCoro::Task<> resetInterval() = 0;
  virtual QCoro::Task<InputEventCounts> snapshotIntervalAndReset() = 0;
};

}  // namespace corvantix
