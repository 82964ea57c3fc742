#include "listen_socket.h"

#include "system_error.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace corvantix::inputcounter {
namespace {

constexpr int kFirstPassedFd = 3;  // SD_LISTEN_FDS_START

bool parseNumber(const char* text, long& value) {
  if (text == nullptr) return false;
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  return error == std::errc() && end == view.data() + view.size();
}

sockaddr_un addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) {
    throw std::system_error(ENAMETOOLONG, std::generic_category(), "socket path " + path);
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Whether a server answers on `path`.
bool someoneListens(const sockaddr_un& address) {
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool listens = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(probe);
  return listens;
}

}  // namespace

int takeActivatedSocket() {
  long pid = 0;
  long count = 0;
  const bool forUs = parseNumber(std::getenv("LISTEN_PID"), pid) && pid == static_cast<long>(getpid());
  const bool counted = parseNumber(std::getenv("LISTEN_FDS"), count);
  unsetenv("LISTEN_PID");
  unsetenv("LISTEN_FDS");
  unsetenv("LISTEN_FDNAMES");
  if (!forUs || !counted || count == 0) return -1;
  if (count != 1) throw std::runtime_error("expected one socket from systemd, got " + std::to_string(count));

  const int fd = kFirstPassedFd;
  int type = 0;
  int listening = 0;
  sockaddr_storage address{};
  socklen_t size = sizeof(type);
  socklen_t listeningSize = sizeof(listening);
  socklen_t addressSize = sizeof(address);
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) < 0 ||
      getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &listeningSize) < 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressSize) < 0 || type != SOCK_STREAM || !listening ||
      address.ss_family != AF_UNIX) {
    throw std::runtime_error("the socket from systemd is not a listening Unix stream socket");
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0 || fcntl(fd, F_SETFD, FD_CLOEXEC) < 0) {
    throwSystemError("fcntl on the socket from systemd");
  }
  return fd;
}

int bindSocket(const std::string& path) {
  const sockaddr_un address = addressOf(path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throwSystemError("socket");
  auto bindOnce = [&] { return bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0; };
  bool bound = bindOnce();
  if (!bound && errno == EADDRINUSE && !someoneListens(address)) {
    struct stat status;
    if (lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) unlink(path.c_str());
    bound = bindOnce();
  }
  if (!bound || chmod(path.c_str(), 0666) < 0 || listen(fd, 16) < 0) {
    const int error = errno;
    close(fd);
    throwSystemError("cannot listen on " + path, error);
  }
  return fd;
}

}  // namespace corvantix::inputcounter
