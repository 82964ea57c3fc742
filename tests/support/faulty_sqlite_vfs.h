#pragma once

#include <atomic>

namespace corvantix::testing {

// A SQLite VFS over the system's default one whose writes can be made to
// fail as a failing disk does; while it lives it is the default for every
// connection opened (Qt's SQLite driver uses the same shared SQLite). One
// at a time.
class FaultySqliteVfs {
 public:
  enum class Fault { none, ioError, diskFull };

  FaultySqliteVfs();
  ~FaultySqliteVfs();
  FaultySqliteVfs(const FaultySqliteVfs&) = delete;
  FaultySqliteVfs& operator=(const FaultySqliteVfs&) = delete;

  // From now on every write and sync fails with `fault` (none: they work).
  void fail(Fault fault) { fault_ = fault; }
  // Writes and syncs refused so far.
  [[nodiscard]] int refused() const { return refused_; }

  static std::atomic<Fault> fault_;
  static std::atomic<int> refused_;
};

}  // namespace corvantix::testing
