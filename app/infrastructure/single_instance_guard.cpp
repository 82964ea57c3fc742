#include "infrastructure/single_instance_guard.h"

#include "core/logging/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include "infrastructure/linux/x11_window_focuser.h"
#endif

namespace corvantix {

LockFileSingleInstanceGuard::LockFileSingleInstanceGuard(QString lockPath, std::unique_ptr<WindowFocuser> focuser,
                                                         std::unique_ptr<InstanceChannel> channel)
    : lockPath_(std::move(lockPath)), focuser_(std::move(focuser)), channel_(std::move(channel)) {}

LockFileSingleInstanceGuard::~LockFileSingleInstanceGuard() { release(); }

QString LockFileSingleInstanceGuard::defaultLockPath() {
  return QDir(InstanceChannel::defaultFolder()).filePath(QStringLiteral("instance.lock"));
}

bool LockFileSingleInstanceGuard::tryAcquire() {
  // The lock sits in a folder of this user's alone, so no other user's file
  // can stand in for it or hold it. A folder or file that is not this user's
  // is not used: the program runs without the lock rather than not at all.
  if (!ensurePrivateFolder(QFileInfo(lockPath_).absolutePath())) {
    qCWarning(lcStartup) << "single-instance lock's folder is not private; running without it:" << lockPath_;
    return true;
  }
  const QByteArray path = QFile::encodeName(lockPath_);
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    qCWarning(lcStartup) << "single-instance lock cannot be opened; running without it:" << lockPath_;
    return true;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
    ::close(fd);
    qCWarning(lcStartup) << "single-instance lock is not a regular file of this user's; running without it:"
                         << lockPath_;
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  if (channel_) channel_->listen();
  const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid()));
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.constData(), pid.size(), 0) != pid.size()) {
    qCWarning(lcStartup) << "could not write the process id to the single-instance lock";
  }
  return true;
}

void LockFileSingleInstanceGuard::focusExistingInstance() {
  if (channel_ && channel_->askToShow()) return;
  QFile file(lockPath_);
  if (!file.open(QIODevice::ReadOnly)) return;
  bool ok = false;
  const qint64 pid = QString::fromUtf8(file.read(64)).trimmed().toLongLong(&ok);
  if (!ok || pid <= 0 || !focuser_) return;
  focuser_->focusWindowOfProcess(pid);
}

void LockFileSingleInstanceGuard::setShowHandler(std::function<void()> handler) {
  if (channel_) channel_->setShowHandler(std::move(handler));
}

void LockFileSingleInstanceGuard::release() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

std::unique_ptr<SingleInstanceGuard> SingleInstanceGuardFactory::create() {
  std::unique_ptr<WindowFocuser> focuser;
#ifdef Q_OS_LINUX
  focuser = std::make_unique<X11WindowFocuser>();
#endif
  return std::make_unique<LockFileSingleInstanceGuard>(
      LockFileSingleInstanceGuard::defaultLockPath(), std::move(focuser),
      std::make_unique<InstanceChannel>(InstanceChannel::defaultFolder()));
}

}  // namespace corvantix
