#pragma once

#include "core/time/scheduler.h"

#include <QCoro/QCoroTask>
#include <QLoggingCategory>
#include <QString>

#include <chrono>

namespace corvantix {

// Starts `task` without awaiting it. Any failure is caught and logged under
// `category` with `what` as context, so nothing escapes a detached coroutine.
void runDetached(QCoro::Task<> task, const QLoggingCategory& category, QString what);

// A task that is already complete: for handlers and callbacks that must
// return a task but have nothing to wait for.
inline QCoro::Task<> completedTask() { co_return; }

// Awaits `task` for at most `limit` on `scheduler`'s time. Throws
// TimeoutException when the limit passes first (the task keeps running on its
// own), and rethrows the task's failure otherwise.
QCoro::Task<> withTimeout(Scheduler& scheduler, std::chrono::milliseconds limit, QCoro::Task<> task);

// Awaits `task` for at most `limit`, for a step worth waiting for but not
// worth stopping at: a task that takes longer is left running, and its
// failure or the time running out is logged under `category` with `what`.
QCoro::Task<> awaitAtMost(Scheduler& scheduler, std::chrono::milliseconds limit, QCoro::Task<> task,
                          const QLoggingCategory& category, QString what);

}  // namespace corvantix
