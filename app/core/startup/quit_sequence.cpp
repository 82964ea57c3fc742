#include "core/startup/quit_sequence.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"

namespace corvantix {

QCoro::Task<> runQuitSequence(Scheduler& scheduler, QuitActions actions) {
  if (actions.sendFinalBatch) {
    try {
      co_await withTimeout(scheduler, kFinalBatchLimit, actions.sendFinalBatch());
    } catch (const std::exception& e) {
      qCInfo(lcStartup) << "final activity batch skipped:" << e.what();
    }
  }
  if (actions.closeDatabase) {
    try {
      co_await actions.closeDatabase();
    } catch (const std::exception& e) {
      qCWarning(lcStartup) << "closing the database failed:" << e.what();
    }
  }
  if (actions.releaseLock) actions.releaseLock();
  if (actions.exitProcess) actions.exitProcess();
}

}  // namespace corvantix
