#pragma once

#include "core/async/work_in_flight.h"
#include "core/time/clock.h"
#include "domain/sensors/input_event_counter.h"
#include "domain/services/batch_interval_accumulator.h"
#include "domain/services/session_state_buffer.h"
#include "domain/services/tracking_collaborators.h"

#include <functional>

namespace corvantix {

struct ActivityBatchDependencies {
  // Looked up when used: the upload service and the guard arrive later in
  // start-up than this orchestrator.
  std::function<ActivityBatchUploadService&()> uploadService;
  InputEventCounter& inputCounter;
  std::function<AttendanceClockInGuard&()> clockInGuard;
  BatchIntervalAccumulator& accumulator;
  SessionStateBuffer& stateBuffer;
  std::function<qint64()> trackedActiveSeconds;
  std::function<qint64()> trackedIdleSeconds;
  std::function<qint64()> trackedMeetingSeconds;
  std::function<QCoro::Task<std::vector<AppUsageSummary>>(QDateTime, QDateTime)> usageSummaries;
  std::function<QCoro::Task<>()> flushOpenSegment;
  const Clock& clock;
};

// Assembles an activity batch from the counters' growth since the last one,
// the per-minute samples, the usage summaries and the state changes, and
// hands it to the upload service.
class ActivityBatchOrchestrator {
 public:
  static constexpr qint64 kMaxTrackedSeconds = 1048576;

  explicit ActivityBatchOrchestrator(ActivityBatchDependencies deps) : deps_(std::move(deps)) {}

  // Empties the accumulator and the buffer before a session's first event.
  void onSessionStarting();
  // Takes the baselines the session's first batch is measured against.
  QCoro::Task<> onSessionStarted();
  // Reports one batch. A report asked for while one runs is made after it.
  QCoro::Task<> report();
  // The batch of the stretch since the last one, kept in the local queue
  // without asking the service anything: quitting must not wait on the
  // network before the stretch is safe.
  QCoro::Task<> keepFinal();
  // Resumes once no batch is on its way to the upload service (sent or
  // queued): quitting waits for them within its time bound.
  QCoro::Task<> handOversSettled();

  // round(part ÷ tracked × 100) clamped to 0…100; 0 when nothing was tracked.
  static qint64 ratePercent(qint64 part, qint64 tracked);

 private:
  struct Baselines {
    qint64 active = 0;
    qint64 idle = 0;
    qint64 meeting = 0;
    qint64 keyboard = 0;
    qint64 mouse = 0;
  };
  QCoro::Task<Baselines> readCurrent();
  QCoro::Task<> reportNow();
  // Builds the batch since the last one and hands it over (sent, or only
  // kept); nothing when nothing happened.
  QCoro::Task<> closeInterval(bool keepOnly);

  ActivityBatchDependencies deps_;
  std::optional<QDateTime> intervalStart_;
  Baselines baselines_;
  // Raised by every session start; a report only moves the baselines when
  // it is unchanged since the report began.
  quint64 sessionEpoch_ = 0;
  // Raised by every batch that claims its stretch.
  quint64 claims_ = 0;
  // Reports and batches under way, from the clock-in check to the hand-over.
  WorkInFlight handOvers_;
  bool reporting_ = false;
  bool reportAgain_ = false;
};

}  // namespace corvantix
