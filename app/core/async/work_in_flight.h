#pragma once

#include <QCoreApplication>

#include <coroutine>
#include <vector>

namespace corvantix {

// Counts pieces of work under way and lets a coroutine wait until none is:
// quitting waits for what is already on its way before it lets go.
class WorkInFlight {
 public:
  WorkInFlight() = default;
  WorkInFlight(const WorkInFlight&) = delete;
  WorkInFlight& operator=(const WorkInFlight&) = delete;

  // Held for as long as one piece of work runs.
  class Ticket {
   public:
    explicit Ticket(WorkInFlight& owner) : owner_(&owner) { ++owner_->count_; }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket() {
      if (--owner_->count_ == 0) owner_->wakeAll();
    }

   private:
    WorkInFlight* owner_;
  };

  struct Settled {
    WorkInFlight& owner;
    [[nodiscard]] bool await_ready() const noexcept { return owner.count_ == 0; }
    void await_suspend(std::coroutine_handle<> waiter) { owner.waiters_.push_back(waiter); }
    void await_resume() const noexcept {}
  };
  // Awaitable: resumes once no work is under way (at once when none is).
  // Bind it to a named local before awaiting it.
  Settled settled() { return Settled{*this}; }

  [[nodiscard]] int count() const { return count_; }

 private:
  // On the event loop, not inside the coroutine whose work just ended (it
  // may be unwinding an exception, or about to touch what a waiter frees).
  void wakeAll() {
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(waiters_);
    for (const auto waiter : waiters) {
      if (QCoreApplication* app = QCoreApplication::instance()) {
        // Work begun meanwhile is waited for too.
        QMetaObject::invokeMethod(
            app,
            [this, waiter] {
              if (count_ > 0) {
                waiters_.push_back(waiter);
              } else {
                waiter.resume();
              }
            },
            Qt::QueuedConnection);
      } else {
        waiter.resume();
      }
    }
  }

  int count_ = 0;
  std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace corvantix
