#pragma once

#include "reader_connection.h"

#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace corvantix::inputcounter::testing {

// A reader of the service in a process of its own, running as another user:
// forked, switched to `uid` and `gid` (the test runs as root), and only then
// connected, so the service's SO_PEERCRED check sees that user. It does what
// the test tells it, one step at a time, over a pipe. The child uses only
// async-signal-safe calls (the test process may run the service on a thread).
class PeerProcess final : public ReaderConnection {
 public:
  PeerProcess(uid_t uid, gid_t gid, const std::string& socketPath);
  ~PeerProcess() override;
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // 0 when the connection was made, else the errno of connect().
  int connectError() const { return connectError_; }

  void send(std::span<const std::byte> bytes) override;
  Received receive() override;

 private:
  void command(char op, std::span<const std::byte> bytes);

  pid_t child_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  int connectError_ = 0;
};

}  // namespace corvantix::inputcounter::testing
