#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>

namespace corvantix {

// Runs asynchronous operations one after another in the order they were
// asked for: an operation starts only when every earlier one has finished,
// however many awaits each contains. A failure goes to the operation's own
// caller and does not stop the chain.
class SerialChain {
 public:
  SerialChain() = default;
  SerialChain(const SerialChain&) = delete;
  SerialChain& operator=(const SerialChain&) = delete;

  template <typename T>
  QCoro::Task<T> run(std::function<QCoro::Task<T>()> operation) {
    co_await Turn{*this};
    Release release{*this};
    co_return co_await operation();
  }

  // True while an operation runs or waits.
  [[nodiscard]] bool busy() const { return busy_; }

 private:
  struct Turn {
    SerialChain& chain;
    bool await_ready() {
      if (chain.busy_) return false;
      chain.busy_ = true;
      return true;
    }
    void await_suspend(std::coroutine_handle<> waiter) { chain.waiters_.push_back(waiter); }
    void await_resume() {}
  };
  struct Release {
    SerialChain& chain;
    ~Release() { chain.handOver(); }
  };
  void handOver() {
    if (waiters_.empty()) {
      busy_ = false;
      return;
    }
    const std::coroutine_handle<> next = waiters_.front();
    waiters_.pop_front();
    next.resume();  // busy_ stays set: the turn passes straight on
  }

  bool busy_ = false;
  std::deque<std::coroutine_handle<>> waiters_;
};

}  // namespace corvantix
