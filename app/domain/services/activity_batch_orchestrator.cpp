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
  // The counts first: everything after the await is read at one moment, so
  // two reports resuming in turn read figures in the same order.
  const InputEventCounts counts = co_await deps_.inputCounter.getCounts();
  co_return Baselines{deps_.trackedActiveSeconds(), deps_.trackedIdleSeconds(), deps_.trackedMeetingSeconds(),
                      counts.keyboard, counts.mouse};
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
  // the stretch it closes. Its caller does not wait for it (the running
  // report's clock-in check may be what asked); handOversSettled() does.
  if (reporting_) {
    reportAgain_ = true;
    co_return;
  }
  WorkInFlight::Ticket handingOver(handOvers_);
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

QCoro::Task<> ActivityBatchOrchestrator::handOversSettled() {
  WorkInFlight::Settled settled = handOvers_.settled();
  co_await settled;
}

QCoro::Task<> ActivityBatchOrchestrator::closeInterval(bool keepOnly) {
  const quint64 epoch = sessionEpoch_;
  WorkInFlight::Ticket inFlight(handOvers_);
  try {
    co_await deps_.flushOpenSegment();
  } catch (const std::exception& e) {
    qCDebug(lcActivity) << "segment flush failed:" << e.what();
  }
  const QDateTime end = deps_.clock.now();
  const Baselines current = co_await readCurrent();
  // A wall clock set back since the last batch must not give an interval
  // that ends before it starts.
  const QDateTime start = intervalStart_ ? std::min(*intervalStart_, end) : end;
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

  // The stretch is this batch's from here on, before anything is awaited: a
  // report made while it is on its way (the quit's final batch) takes only
  // what comes after it. Given back if the hand-over fails and nothing
  // later has claimed since.
  // A session that started while this was read has taken its own.
  const Baselines previousBaselines = baselines_;
  const std::optional<QDateTime> previousStart = intervalStart_;
  quint64 claim = claims_;
  if (epoch == sessionEpoch_) {
    baselines_ = current;
    intervalStart_ = end;
    claim = ++claims_;
  }
  std::exception_ptr failure;
  try {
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
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // A session that started meanwhile took its own baselines; a later batch
  // already covers from this one's end.
  if (epoch == sessionEpoch_ && claim == claims_) {
    baselines_ = previousBaselines;
    intervalStart_ = previousStart;
  } else {
    qCWarning(lcActivity) << "an activity batch that could not be handed over is not sent";
  }
  std::rethrow_exception(failure);
}

}  // namespace corvantix
