#include "counter_server.h"

#include "log.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace corvantix::inputcounter {
namespace {

// Whole replies or nothing, never waiting; no SIGPIPE from a reader gone.
bool sendWhole(int fd, const corvantix_input_counter_reply& reply) {
  for (;;) {
    const ssize_t sent = ::send(fd, &reply, sizeof(reply), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    return sent == static_cast<ssize_t>(sizeof(reply));
  }
}

}  // namespace

CounterServer::CounterServer(EventLoop& loop, int listenFd, CountBook& book, ActiveSeat& seat,
                             std::function<bool()> devicesReadable, Limits limits)
    : loop_(loop),
      listenFd_(listenFd),
      book_(book),
      seat_(seat),
      devicesReadable_(std::move(devicesReadable)),
      limits_(limits) {
  loop_.add(listenFd_, EPOLLIN, [this](std::uint32_t) { onAcceptable(); });
}

CounterServer::~CounterServer() {
  for (auto& [fd, connection] : connections_) {
    loop_.remove(fd);
    ::close(fd);
  }
  loop_.remove(listenFd_);
  ::close(listenFd_);
}

void CounterServer::onAcceptable() {
  const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) {
    if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) {
      logLine(LogLevel::kWarning, std::string("accept: ") + std::strerror(errno));
    }
    return;
  }
  if (connections_.size() >= limits_.connections) {
    sendWhole(fd, refusedReply(CORVANTIX_INPUT_COUNTER_REFUSED_BUSY));
    ::close(fd);
    logLine(LogLevel::kWarning, "refused a connection: " + std::to_string(limits_.connections) + " are open");
    return;
  }
  ucred peer{};
  socklen_t size = sizeof(peer);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) < 0 || size != sizeof(peer)) {
    ::close(fd);
    return;
  }
  auto connection = std::make_unique<Connection>();
  connection->fd = fd;
  connection->uid = peer.uid;
  connection->baseline = book_.open();
  loop_.add(fd, EPOLLIN, [this, fd](std::uint32_t) { onReadable(fd); });
  connections_.emplace(fd, std::move(connection));
  logLine(LogLevel::kDebug, "reader connected: uid " + std::to_string(peer.uid) + ", pid " + std::to_string(peer.pid));
}

void CounterServer::onReadable(int fd) {
  const auto found = connections_.find(fd);
  if (found == connections_.end()) return;
  Connection& connection = *found->second;
  // Never past the end of one request: one request per wakeup per reader.
  std::byte buffer[sizeof(corvantix_input_counter_request)];
  const ssize_t got = ::read(fd, buffer, connection.reader.missing());
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (got <= 0) {
    drop(fd, got == 0 ? (connection.reader.midRequest() ? "closed mid-request" : "closed") : std::strerror(errno));
    return;
  }
  std::span<const std::byte> bytes(buffer, static_cast<std::size_t>(got));
  const RequestReader::Outcome outcome = connection.reader.push(bytes);
  if (outcome == RequestReader::Outcome::kNeedMore) return;
  if (outcome == RequestReader::Outcome::kMalformed) {
    sendWhole(fd, refusedReply(CORVANTIX_INPUT_COUNTER_REFUSED_BAD_REQUEST));
    drop(fd, "malformed request");
    return;
  }
  answer(connection, outcome);
}

void CounterServer::answer(Connection& connection, RequestReader::Outcome request) {
  const SeatOwner owner = seat_.owner();
  std::uint32_t reason = 0;
  switch (owner.state) {
    case SeatOwner::State::kUnknown:
      reason = CORVANTIX_INPUT_COUNTER_REFUSED_SESSION_UNKNOWN;
      break;
    case SeatOwner::State::kNoSession:
      reason = CORVANTIX_INPUT_COUNTER_REFUSED_NO_ACTIVE_SESSION;
      break;
    case SeatOwner::State::kUser:
      if (owner.uid != connection.uid) reason = CORVANTIX_INPUT_COUNTER_REFUSED_NOT_ACTIVE_USER;
      break;
  }
  if (reason != 0) {
    send(connection, refusedReply(reason));
    return;
  }
  std::uint32_t status = devicesReadable_() ? 0 : CORVANTIX_INPUT_COUNTER_STATUS_NO_DEVICES;
  if (request == RequestReader::Outcome::kReset) {
    book_.reset(connection.baseline);
    send(connection, countsReply(0, 0, status));
    return;
  }
  const CountBook::Reading reading = book_.take(connection.baseline);
  if (reading.eventsLost) status |= CORVANTIX_INPUT_COUNTER_STATUS_EVENTS_LOST;
  if (reading.restarted) status |= CORVANTIX_INPUT_COUNTER_STATUS_RESTARTED;
  send(connection, countsReply(reading.keys, reading.buttons, status));
}

bool CounterServer::send(Connection& connection, const corvantix_input_counter_reply& reply) {
  if (sendWhole(connection.fd, reply)) return true;
  drop(connection.fd, "not reading its replies");
  return false;
}

void CounterServer::drop(int fd, const char* why) {
  const auto found = connections_.find(fd);
  if (found == connections_.end()) return;
  loop_.remove(fd);
  ::close(fd);
  logLine(LogLevel::kDebug, "reader of uid " + std::to_string(found->second->uid) + " dropped: " + why);
  connections_.erase(found);
}

}  // namespace corvantix::inputcounter
