#include "event_loop.h"

#include "system_error.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>

namespace corvantix::inputcounter {

EventLoop::EventLoop() {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) throwSystemError("epoll_create1");
  wakeup_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeup_ < 0) {
    const int error = errno;
    close(epoll_);
    throwSystemError("eventfd", error);
  }
  add(wakeup_, EPOLLIN, [this](std::uint32_t) { drainWakeups(); });
}

EventLoop::~EventLoop() {
  close(wakeup_);
  close(epoll_);
}

void EventLoop::add(int fd, std::uint32_t events, Handler handler) {
  const std::uint64_t key = nextKey_++;
  epoll_event event{};
  event.events = events;
  event.data.u64 = key;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) < 0) throwSystemError("epoll_ctl(ADD)");
  registrations_.emplace(key, Registration{fd, std::move(handler)});
  keyOfFd_[fd] = key;
}

void EventLoop::modify(int fd, std::uint32_t events) {
  const auto found = keyOfFd_.find(fd);
  if (found == keyOfFd_.end()) return;
  epoll_event event{};
  event.events = events;
  event.data.u64 = found->second;
  if (epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event) < 0) throwSystemError("epoll_ctl(MOD)");
}

void EventLoop::remove(int fd) {
  const auto found = keyOfFd_.find(fd);
  if (found == keyOfFd_.end()) return;
  epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  registrations_.erase(found->second);
  keyOfFd_.erase(found);
}

bool EventLoop::runOnce(int timeoutMs) {
  epoll_event ready[32];
  const int count = epoll_wait(epoll_, ready, 32, timeoutMs);
  if (count < 0) {
    if (errno == EINTR) return false;
    throwSystemError("epoll_wait");
  }
  for (int i = 0; i < count; ++i) {
    // A handler may have removed another registration of this batch (and
    // its descriptor number may already be reused): look it up by key.
    const auto found = registrations_.find(ready[i].data.u64);
    if (found == registrations_.end()) continue;
    const Handler handler = found->second.handler;  // the handler may remove itself
    handler(ready[i].events);
  }
  return count > 0;
}

void EventLoop::run() {
  stopping_ = false;
  while (!stopping_) runOnce(-1);
}

void EventLoop::stop() {
  {
    std::lock_guard lock(tasksMutex_);
    stopRequested_ = true;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wakeup_, &one, sizeof(one));
}

void EventLoop::call(const std::function<void()>& task) {
  std::mutex doneMutex;
  std::condition_variable doneChanged;
  bool done = false;
  {
    std::lock_guard lock(tasksMutex_);
    tasks_.push_back([&] {
      task();
      std::lock_guard doneLock(doneMutex);
      done = true;
      doneChanged.notify_one();
    });
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wakeup_, &one, sizeof(one));
  std::unique_lock lock(doneMutex);
  doneChanged.wait(lock, [&] { return done; });
}

void EventLoop::drainWakeups() {
  std::uint64_t count;
  [[maybe_unused]] const ssize_t got = read(wakeup_, &count, sizeof(count));
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(tasksMutex_);
    tasks.swap(tasks_);
    if (stopRequested_) {
      stopping_ = true;
      stopRequested_ = false;
    }
  }
  for (const auto& task : tasks) task();
}

}  // namespace corvantix::inputcounter
