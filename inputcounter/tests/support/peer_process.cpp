#include "peer_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace corvantix::inputcounter::testing {
namespace {

constexpr std::size_t kMaxBytes = 64;
constexpr int kReplyPatienceMs = 5000;

struct Command {
  char op;  // 'S' send bytes, 'R' receive one reply
  std::uint32_t size;
  std::byte data[kMaxBytes];
};

struct Answer {
  std::int32_t value;  // connect: errno; send: errno; receive: bytes received
  std::uint8_t closed;
  std::uint8_t morePending;
  std::byte data[kMaxBytes];
};

bool readAll(int fd, void* into, std::size_t size) {
  auto* at = static_cast<char*>(into);
  while (size > 0) {
    const ssize_t got = read(fd, at, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool writeAll(int fd, const void* from, std::size_t size) {
  const auto* at = static_cast<const char*>(from);
  while (size > 0) {
    const ssize_t put = write(fd, at, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    at += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// The child: async-signal-safe calls only, nothing allocated.
[[noreturn]] void runChild(uid_t uid, gid_t gid, const sockaddr_un& address, int commands, int answers) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Nothing of the test's stays open here: a copy of a fake device's writing
  // end would keep that device from ever ending.
  constexpr int kCommands = 100;
  constexpr int kAnswers = 101;
  if (dup2(commands, kCommands) < 0 || dup2(answers, kAnswers) < 0) _exit(1);
  commands = kCommands;
  answers = kAnswers;
  close_range(3, kCommands - 1, 0);
  close_range(kAnswers + 1, ~0U, 0);
  Answer answer{};
  if (setgroups(0, nullptr) < 0 || setresgid(gid, gid, gid) < 0 || setresuid(uid, uid, uid) < 0) {
    answer.value = errno;
    writeAll(answers, &answer, sizeof(answer));
    _exit(1);
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  answer.value = fd < 0 ? errno : 0;
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) < 0) answer.value = errno;
  writeAll(answers, &answer, sizeof(answer));
  Command command;
  while (readAll(commands, &command, sizeof(command))) {
    answer = Answer{};
    if (command.op == 'S') {
      const ssize_t sent = send(fd, command.data, command.size, MSG_NOSIGNAL);
      answer.value = sent < 0 ? errno : 0;
    } else {
      std::size_t got = 0;
      while (got < sizeof(corvantix_input_counter_reply)) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, kReplyPatienceMs) <= 0) break;
        const ssize_t n = recv(fd, answer.data + got, sizeof(corvantix_input_counter_reply) - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          answer.closed = 1;
          break;
        }
        got += static_cast<std::size_t>(n);
      }
      char extra;
      const ssize_t more = recv(fd, &extra, 1, MSG_PEEK | MSG_DONTWAIT);
      if (more > 0) answer.morePending = 1;
      if (more == 0 && got > 0) answer.closed = 1;
      answer.value = static_cast<std::int32_t>(got);
    }
    if (!writeAll(answers, &answer, sizeof(answer))) break;
  }
  _exit(0);
}

}  // namespace

PeerProcess::PeerProcess(uid_t uid, gid_t gid, const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof(address.sun_path)) throw std::invalid_argument("socket path too long");
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  int commands[2];
  int answers[2];
  if (pipe2(commands, O_CLOEXEC) < 0 || pipe2(answers, O_CLOEXEC) < 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  child_ = fork();
  if (child_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (child_ == 0) {
    close(commands[1]);
    close(answers[0]);
    runChild(uid, gid, address, commands[0], answers[1]);
  }
  close(commands[0]);
  close(answers[1]);
  toChild_ = commands[1];
  fromChild_ = answers[0];
  Answer answer{};
  if (!readAll(fromChild_, &answer, sizeof(answer))) throw std::runtime_error("the peer process died");
  connectError_ = answer.value;
}

PeerProcess::~PeerProcess() {
  close(toChild_);
  close(fromChild_);
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
}

void PeerProcess::command(char op, std::span<const std::byte> bytes) {
  Command command{};
  command.op = op;
  if (bytes.size() > kMaxBytes) throw std::invalid_argument("at most 64 bytes per send");
  command.size = static_cast<std::uint32_t>(bytes.size());
  if (!bytes.empty()) std::memcpy(command.data, bytes.data(), bytes.size());
  if (!writeAll(toChild_, &command, sizeof(command))) throw std::runtime_error("the peer process is gone");
}

void PeerProcess::send(std::span<const std::byte> bytes) {
  command('S', bytes);
  Answer answer{};
  if (!readAll(fromChild_, &answer, sizeof(answer))) throw std::runtime_error("the peer process died");
  if (answer.value != 0) throw std::system_error(answer.value, std::generic_category(), "peer send");
}

PeerProcess::Received PeerProcess::receive() {
  command('R', {});
  Answer answer{};
  if (!readAll(fromChild_, &answer, sizeof(answer))) throw std::runtime_error("the peer process died");
  Received received;
  received.bytes.assign(answer.data, answer.data + answer.value);
  received.closed = answer.closed != 0;
  received.morePending = answer.morePending != 0;
  return received;
}

}  // namespace corvantix::inputcounter::testing
