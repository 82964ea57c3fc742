#pragma once

#include "count_book.h"
#include "counter_server.h"
#include "device_watcher.h"
#include "event_loop.h"
#include "logind_seat.h"

#include <string>

namespace corvantix::inputcounter {

struct ServiceOptions {
  // A listening AF_UNIX stream socket; the service owns it from here on.
  int listenFd = -1;
  std::string deviceDirectory = "/dev/input";
  // Empty: the system bus.
  std::string busAddress;
  // Whole seconds of CLOCK_MONOTONIC unless set.
  CountBook::SecondsClock clock;
  CounterServer::Limits limits;
};

// The whole service on one thread: the devices feed the book, logind says
// who may read it, the socket answers.
class InputCounterService {
 public:
  explicit InputCounterService(const ServiceOptions& options);

  EventLoop& loop() { return loop_; }
  // Runs until loop().stop().
  void run() { loop_.run(); }

  // For tests, on the loop's thread (EventLoop::call).
  const CountBook& book() const { return book_; }

 private:
  EventLoop loop_;
  CountBook book_;
  DeviceWatcher devices_;
  LogindSeat seat_;
  CounterServer server_;
};

CountBook::SecondsClock monotonicSeconds();

}  // namespace corvantix::inputcounter
