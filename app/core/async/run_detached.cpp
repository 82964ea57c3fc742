#include "core/async/run_detached.h"

#include "core/errors/exceptions.h"

#include <coroutine>
#include <exception>
#include <memory>

namespace corvantix {
namespace {

QCoro::Task<> guarded(QCoro::Task<> task, const QLoggingCategory* category, QString what) {
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    qCWarning(*category).noquote() << what << "failed:" << e.what();
  } catch (...) {
    qCWarning(*category).noquote() << what << "failed with an unknown error";
  }
}

struct Race {
  bool finished = false;
  bool timedOut = false;
  std::exception_ptr error;
  std::coroutine_handle<> waiter;
  TimerPtr timer;

  void finish() {
    finished = true;
    if (waiter) std::exchange(waiter, nullptr).resume();
  }
};

QCoro::Task<> runRacer(QCoro::Task<> task, std::shared_ptr<Race> race) {
  std::exception_ptr error;
  try {
    co_await std::move(task);
  } catch (...) {
    error = std::current_exception();
  }
  if (race->finished) co_return;
  race->error = error;
  race->timer.reset();
  race->finish();
}

struct RaceAwaiter {
  std::shared_ptr<Race> race;
  bool await_ready() const noexcept { return race->finished; }
  void await_suspend(std::coroutine_handle<> handle) { race->waiter = handle; }
  void await_resume() const noexcept {}
};

}  // namespace

void runDetached(QCoro::Task<> task, const QLoggingCategory& category, QString what) {
  // The returned task is dropped on purpose: QCoro keeps the coroutine alive
  // until it finishes.
  (void)guarded(std::move(task), &category, std::move(what));
}

QCoro::Task<> withTimeout(Scheduler& scheduler, std::chrono::milliseconds limit, QCoro::Task<> task) {
  auto race = std::make_shared<Race>();
  race->timer = scheduler.singleShot(limit, [weak = std::weak_ptr<Race>(race)]() {
    if (auto r = weak.lock(); r && !r->finished) {
      r->timedOut = true;
      r->finish();
    }
  });
  (void)runRacer(std::move(task), race);
  RaceAwaiter awaiter{race};  // named: g++ 12 destroys co_await temporaries twice
  co_await awaiter;
  if (race->timedOut) {
    throw TimeoutException(QStringLiteral("Timed out after %1 ms").arg(limit.count()));
  }
  if (race->error) std::rethrow_exception(race->error);
}

QCoro::Task<> awaitAtMost(Scheduler& scheduler, std::chrono::milliseconds limit, QCoro::Task<> task,
                          const QLoggingCategory& category, QString what) {
  const QLoggingCategory* logTo = &category;
  try {
    co_await withTimeout(scheduler, limit, std::move(task));
  } catch (const std::exception& e) {
    qCWarning(*logTo).noquote() << what << "did not finish:" << e.what();
  }
}

}  // namespace corvantix
