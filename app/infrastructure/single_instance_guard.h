#pragma once

#include "core/startup/single_instance_guard.h"
#include "infrastructure/instance_channel.h"

#include <QString>

#include <functional>
#include <memory>

namespace corvantix {

// Brings the top-level window of another process forward.
class WindowFocuser {
 public:
  virtual ~WindowFocuser() = default;
  virtual void focusWindowOfProcess(qint64 pid) = 0;
};

// An advisory flock() on a lock file holding the owner's process id. The
// operating system drops the lock when the owner dies, so a file left by a
// crashed instance never blocks the next start. The owner listens on the
// instance channel when it has one; a second start asks it through the
// channel to show its window, and focuses its window by process id when the
// channel does not answer.
class LockFileSingleInstanceGuard final : public SingleInstanceGuard {
 public:
  LockFileSingleInstanceGuard(QString lockPath, std::unique_ptr<WindowFocuser> focuser,
                              std::unique_ptr<InstanceChannel> channel = nullptr);
  ~LockFileSingleInstanceGuard() override;

  // "instance.lock" in the instance channel's default folder, which is this
  // user's alone.
  static QString defaultLockPath();

  bool tryAcquire() override;
  void focusExistingInstance() override;
  void release() override;
  void setShowHandler(std::function<void()> handler) override;

  [[nodiscard]] bool holdsLock() const { return fd_ >= 0; }

 private:
  QString lockPath_;
  std::unique_ptr<WindowFocuser> focuser_;
  std::unique_ptr<InstanceChannel> channel_;
  int fd_ = -1;
};

class SingleInstanceGuardFactory {
 public:
  static std::unique_ptr<SingleInstanceGuard> create();
};

}  // namespace corvantix
