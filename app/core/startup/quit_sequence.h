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

// One last activity batch (at most 5 s, failures ignored), then close the
// database, release the single-instance lock and exit — always in that order.
QCoro::Task<> runQuitSequence(Scheduler& scheduler, QuitActions actions);

}  // namespace corvantix
