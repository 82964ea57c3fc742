#pragma once

#include "domain/entities/activity_batch_payload.h"

#include <QDateTime>

#include <map>

namespace corvantix {

struct BatchIntervalSnapshot {
  std::vector<ActivityIntervalSample> samples;  // ascending minutes
  qint64 mouseSeconds = 0;
  qint64 keyboardSeconds = 0;
};

// Per-minute buckets of the per-second samples, drained by each batch.
class BatchIntervalAccumulator {
 public:
  void recordTick(bool active, qint64 keyboardDelta, qint64 mouseDelta, const QDateTime& at);
  BatchIntervalSnapshot drain();
  void reset() { buckets_.clear(); }

 private:
  std::map<QDateTime, ActivityIntervalSample> buckets_;
};

}  // namespace corvantix
