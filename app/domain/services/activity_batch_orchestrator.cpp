#include "domain/services/activity_batch_orchestrator.h"

#include "core/logging/log.h"

#include <algorithm>
#include <cmath>

namespace corvantix {

void ActivityBatchOrchestrator::onSessionStarting() {
  deps_.accumulator.reset();
  deps_.stateBuffer.reset();
}

QCoro::Task<ActivityBatchOrchestrator::Baselines> ActivityBatchOrchestrator::readCurrent() {
  Baselines current{deps_.trackedActiveSeconds(), deps_.trackedIdleSeconds(), deps_.trackedMeetingSeconds(), 0, 0};
  const InputEventCounts counts = co_await deps_.inputCounter.getCounts();
  current.keyboard = counts.keyboard;
  current.mouse = counts.mouse;
  co_return current;
}

QCoro::Task<> ActivityBatchOrchestrator::onSessionStarted() {
  ++sessionEpoch_;
  intervalStart_ = deps_.clock.now();
  baselines_ = co_await readCurrent();
}

qint64 ActivityBatchOrchestrator::ratePercent(qint64 part, qint64 tracked) {
  if (tracked <= 0) return 0;
  return std::clamp<qint64>(std::llround(static_cast<double>(part) / static_cast<double>(tracked) * 100.0), 0, 100);
}

QCoro::Task<> ActivityBatchOrchestrator::report() {
  // A report asked for while one runs (a stop while a background report
  // waits on the network) is made right after it: dropping it would lose
  // the stretch it closes.
  if (reporting_) {
    reportAgain_ = true;
    co_return;
  }
  reporting_ = true;
  try {
    do {
      reportAgain_ = false;
      co_await reportNow();
    } while (reportAgain_);
  } catch (...) {
    reporting_ = reportAgain_ = false;
    throw;
  }
  reporting_ = false;
}

QCoro::Task<> ActivityBatchOrchestrator::reportNow() {
  const bool clockedIn = co_await deps_.clockInGuard().ensureClockedIn();
  if (!clockedIn) co_return;
  co_await closeInterval(false);
}

QCoro::Task<> ActivityBatchOrchestrator::keepFinal() { co_await closeInterval(true); }

QCoro::Task<> ActivityBatchOrchestrator::closeInterval(bool keepOnly) {
  const quint64 epoch = sessionEpoch_;
  try {
    co_await deps_.flushOpenSegment();
  } catch (const std::exception& e) {
    qCDebug(lcActivity) << "segment flush failed:" << e.what();
  }
  const QDateTime end = deps_.clock.now();
  // A wall clock set back since the last batch must not give an interval
  // that ends before it starts.
  const QDateTime start = intervalStart_ ? std::min(*intervalStart_, end) : end;
  const Baselines current = co_await readCurrent();
  const Baselines delta{current.active - baselines_.active, current.idle - baselines_.idle,
                        current.meeting - baselines_.meeting, current.keyboard - baselines_.keyboard,
                        current.mouse - baselines_.mouse};
  if (delta.active <= 0 && delta.idle <= 0 && delta.meeting <= 0 && delta.keyboard <= 0 && delta.mouse <= 0 &&
      deps_.stateBuffer.isEmpty()) {
    co_return;
  }

  ActivityBatchPayload payload;
  payload.intervalStart = start;
  payload.intervalEnd = end;
  payload.activeSeconds = std::max<qint64>(0, delta.active);
  payload.idleSeconds = std::max<qint64>(0, delta.idle);
  payload.trackedSeconds = std::clamp<qint64>(payload.activeSeconds + payload.idleSeconds, 0, kMaxTrackedSeconds);
  payload.mouseEvents = std::max<qint64>(0, delta.mouse);
  payload.keyboardEvents = std::max<qint64>(0, delta.keyboard);
  payload.screenshotCount = 0;
  payload.meetingSeconds = std::max<qint64>(0, delta.meeting);

  BatchIntervalSnapshot snapshot = deps_.accumulator.drain();
  payload.sessionStates = deps_.stateBuffer.drain();
  payload.mouseSeconds = std::clamp<qint64>(snapshot.mouseSeconds, 0, payload.trackedSeconds);
  payload.keyboardSeconds = std::clamp<qint64>(snapshot.keyboardSeconds, 0, payload.trackedSeconds);
  payload.intervalSamples = std::move(snapshot.samples);
  try {
    payload.appUsage = co_await deps_.usageSummaries(start, end);
  } catch (const std::exception& e) {
    qCDebug(lcActivity) << "usage summaries unavailable:" << e.what();
  }
  if (keepOnly) {
    co_await deps_.uploadService().keep(std::move(payload));
  } else {
    co_await deps_.uploadService().sendOrQueue(std::move(payload));
  }
  // A session that started while this batch was on its way took its own
  // baselines and interval start; they stay.
  if (epoch != sessionEpoch_) co_return;
  baselines_ = current;
  intervalStart_ = end;
}

}  // namespace corvantix
