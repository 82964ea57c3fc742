#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace corvantix::inputcounter {

// One epoll set and the handlers of its descriptors. Level-triggered: a
// handler does one bounded piece of work per call and is called again while
// its descriptor stays ready, so no source can starve the others. Idle, the
// loop sleeps in epoll_wait with no timeout.
class EventLoop {
 public:
  using Handler = std::function<void(std::uint32_t events)>;

  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  void add(int fd, std::uint32_t events, Handler handler);
  void modify(int fd, std::uint32_t events);
  // Forgets `fd`; a ready event for it already fetched is not delivered.
  void remove(int fd);

  // Waits up to `timeoutMs` (-1: forever) and calls the handlers of the
  // ready descriptors; false when nothing was ready.
  bool runOnce(int timeoutMs);
  // Runs until stop().
  void run();

  // From any thread: makes run() return.
  void stop();
  // From another thread, while run() runs: runs `task` on the loop's thread
  // and waits for it (tests use it to look at the loop's state safely).
  void call(const std::function<void()>& task);

 private:
  struct Registration {
    int fd;
    Handler handler;
  };
  void drainWakeups();

  int epoll_ = -1;
  int wakeup_ = -1;  // eventfd for stop() and call()
  std::uint64_t nextKey_ = 1;
  std::unordered_map<std::uint64_t, Registration> registrations_;
  std::unordered_map<int, std::uint64_t> keyOfFd_;
  bool stopping_ = false;

  std::mutex tasksMutex_;
  std::vector<std::function<void()>> tasks_;
  bool stopRequested_ = false;
};

}  // namespace corvantix::inputcounter
