#pragma once

#include "active_seat.h"
#include "count_book.h"
#include "event_loop.h"
#include "request_reader.h"

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

namespace corvantix::inputcounter {

// Answers readers on a listening Unix stream socket.
//
// Each connection's peer is taken from SO_PEERCRED when it connects, and
// every request is answered with counts only while that uid owns the seat's
// active session, asked anew per request. Each connection keeps its own
// baseline in the CountBook. The service never waits for a reader: replies
// are written without blocking, and a reader that has not read its earlier
// replies (its socket is full) is dropped. A malformed request is refused
// and its connection closed; connections beyond the limit are refused as
// busy and closed.
class CounterServer {
 public:
  struct Limits {
    std::size_t connections = 16;
  };

  // Takes `listenFd` (a listening AF_UNIX stream socket) and closes it at
  // the end. `devicesReadable` says whether any input device is being read.
  CounterServer(EventLoop& loop, int listenFd, CountBook& book, ActiveSeat& seat, std::function<bool()> devicesReadable,
                Limits limits);
  ~CounterServer();
  CounterServer(const CounterServer&) = delete;
  CounterServer& operator=(const CounterServer&) = delete;

  std::size_t connections() const { return connections_.size(); }

 private:
  struct Connection {
    int fd = -1;
    uid_t uid = 0;
    RequestReader reader;
    CountBook::Baseline baseline;
  };

  void onAcceptable();
  void onReadable(int fd);
  void answer(Connection& connection, RequestReader::Outcome request);
  // False when the reader is not keeping up and was dropped.
  bool send(Connection& connection, const corvantix_input_counter_reply& reply);
  void drop(int fd, const char* why);

  EventLoop& loop_;
  int listenFd_;
  CountBook& book_;
  ActiveSeat& seat_;
  std::function<bool()> devicesReadable_;
  Limits limits_;
  std::map<int, std::unique_ptr<Connection>> connections_;
};

}  // namespace corvantix::inputcounter
