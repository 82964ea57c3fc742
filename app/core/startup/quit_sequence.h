#pragma once

#include "core/time/scheduler.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace corvantix {

// What quitting needs; each part may be empty when its service does not exist.
struct QuitActions {
  std::function<QCoro::Task<>()> sendFinalBatch;
  std::function<QCoro::Task<>()> closeDatabase;
  std::function<void()> releaseLock;
  std::function<void()> exitProcess;
};

inline constexpr std::chrono::milliseconds kFinalBatchLimit{5000};

class TrackingOrchestrator;
class ActivityBatchUploadServiceImpl;

// The quit's final batch: the running session's last stretch is put in the
// local queue first (no network wait before it is safe), then the queue is
// sent while the time limit lasts; what is left goes at the next start.
QCoro::Task<> sendFinalActivityBatch(TrackingOrchestrator& tracking, ActivityBatchUploadServiceImpl& uploads);

// One last activity batch (at most 5 s, failures ignored), then close the
// database, release the single-instance lock and exit — always in that order.
QCoro::Task<> runQuitSequence(Scheduler& scheduler, QuitActions actions);

}  // namespace corvantix
