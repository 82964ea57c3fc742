#pragma once

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace corvantix::testing {

// Follows a task that is driven by virtual time: start it, advance the clock,
// then look at done()/failed() and the result.
template <typename T>
class TaskProbe {
 public:
  explicit TaskProbe(QCoro::Task<T> task) : state_(std::make_shared<State>()) { (void)run(std::move(task), state_); }
  [[nodiscard]] bool done() const { return state_->done; }
  [[nodiscard]] bool failed() const { return state_->error != nullptr; }
  void rethrow() const {
    if (state_->error) std::rethrow_exception(state_->error);
  }
  template <typename U = T>
  [[nodiscard]] const U& value() const {
    return *state_->value;
  }

 private:
  struct State {
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
  };
  static QCoro::Task<> run(QCoro::Task<T> task, std::shared_ptr<State> s) {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        s->value = true;
      } else {
        s->value = co_await std::move(task);
      }
    } catch (...) {
      s->error = std::current_exception();
    }
    s->done = true;
  }
  std::shared_ptr<State> state_;
};

// Runs a task to completion on the real event loop (for code that waits on
// queued events, not on virtual time) and returns its result or rethrows
// its failure. Gives up after `timeoutMs`.
template <typename T>
T runToCompletion(QCoro::Task<T> task, int timeoutMs = 5000) {
  TaskProbe<T> probe(std::move(task));
  QDeadlineTimer deadline(timeoutMs);
  while (!probe.done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (!probe.done()) throw std::runtime_error("task did not complete in time");
  probe.rethrow();
  if constexpr (!std::is_void_v<T>) return probe.value();
}

// Processes real events (network answers, other threads) until `done` holds
// or `ms` pass; virtual time stands still meanwhile. Returns `done()`.
inline bool pumpUntil(const std::function<bool()>& done, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

}  // namespace corvantix::testing
