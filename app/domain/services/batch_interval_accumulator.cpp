#include "domain/services/batch_interval_accumulator.h"

namespace corvantix {

void BatchIntervalAccumulator::recordTick(bool active, qint64 keyboardDelta, qint64 mouseDelta, const QDateTime& at) {
  const QDateTime local = at.toLocalTime();
  const QDateTime minute(local.date(), QTime(local.time().hour(), local.time().minute()));
  ActivityIntervalSample& bucket = buckets_.try_emplace(minute, ActivityIntervalSample{minute}).first->second;
  bucket.bucketSeconds += 1;
  if (active) bucket.activeSeconds += 1;
  if (mouseDelta > 0) {
    bucket.mouseEvents += mouseDelta;
    bucket.mouseSeconds += 1;
  }
  if (keyboardDelta > 0) {
    bucket.keyboardEvents += keyboardDelta;
    bucket.keyboardSeconds += 1;
  }
}

BatchIntervalSnapshot BatchIntervalAccumulator::drain() {
  BatchIntervalSnapshot snapshot;
  for (auto& [minute, sample] : buckets_) {
    snapshot.mouseSeconds += sample.mouseSeconds;
    snapshot.keyboardSeconds += sample.keyboardSeconds;
    snapshot.samples.push_back(std::move(sample));
  }
  buckets_.clear();
  return snapshot;
}

}  // namespace corvantix
