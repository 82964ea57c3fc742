#include "reader_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace corvantix::inputcounter::testing {

void ReaderConnection::sendRequest(std::uint16_t type, std::uint32_t magic, std::uint16_t version) {
  const corvantix_input_counter_request request{magic, version, type};
  send(std::as_bytes(std::span(&request, 1)));
}

corvantix_input_counter_reply ReaderConnection::exchange(std::uint16_t type) {
  sendRequest(type);
  corvantix_input_counter_reply reply{};
  EXPECT_TRUE(isOneWellFormedReply(receive(), reply));
  return reply;
}

corvantix_input_counter_reply ReaderConnection::ask() { return exchange(CORVANTIX_INPUT_COUNTER_ASK); }

corvantix_input_counter_reply ReaderConnection::reset() { return exchange(CORVANTIX_INPUT_COUNTER_RESET); }

::testing::AssertionResult isOneWellFormedReply(const ReaderConnection::Received& received,
                                                corvantix_input_counter_reply& reply) {
  reply = {};
  if (received.bytes.size() != sizeof(corvantix_input_counter_reply)) {
    return ::testing::AssertionFailure() << received.bytes.size() << " bytes instead of "
                                         << sizeof(corvantix_input_counter_reply)
                                         << (received.closed ? " (connection closed)" : "");
  }
  if (received.morePending) return ::testing::AssertionFailure() << "more bytes followed the reply";
  corvantix_input_counter_reply got;
  std::memcpy(&got, received.bytes.data(), sizeof(got));
  if (got.magic != CORVANTIX_INPUT_COUNTER_MAGIC || got.version != CORVANTIX_INPUT_COUNTER_VERSION) {
    return ::testing::AssertionFailure() << "magic " << std::hex << got.magic << ", version " << got.version;
  }
  if (got.type == CORVANTIX_INPUT_COUNTER_COUNTS) {
    if (got.reason != 0) return ::testing::AssertionFailure() << "COUNTS with reason " << got.reason;
  } else if (got.type == CORVANTIX_INPUT_COUNTER_REFUSED) {
    if (got.status != 0 || got.keys != 0 || got.buttons != 0) {
      return ::testing::AssertionFailure()
             << "REFUSED carrying status " << got.status << ", keys " << got.keys << ", buttons " << got.buttons;
    }
  } else {
    return ::testing::AssertionFailure() << "reply type " << got.type;
  }
  reply = got;
  return ::testing::AssertionSuccess();
}

LocalReader::LocalReader(const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ >= 0 && connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) < 0) {
    close(fd_);
    fd_ = -1;
  }
}

LocalReader::~LocalReader() {
  if (fd_ >= 0) close(fd_);
}

void LocalReader::send(std::span<const std::byte> bytes) {
  if (::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
    throw std::system_error(errno, std::generic_category(), "send");
  }
}

ReaderConnection::Received LocalReader::receive() {
  Received received;
  std::byte buffer[sizeof(corvantix_input_counter_reply)];
  std::size_t got = 0;
  while (got < sizeof(buffer)) {
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, 5000) <= 0) break;
    const ssize_t n = recv(fd_, buffer + got, sizeof(buffer) - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      received.closed = true;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  char extra;
  const ssize_t more = recv(fd_, &extra, 1, MSG_PEEK | MSG_DONTWAIT);
  received.morePending = more > 0;
  if (more == 0) received.closed = true;
  received.bytes.assign(buffer, buffer + got);
  return received;
}

}  // namespace corvantix::inputcounter::testing
