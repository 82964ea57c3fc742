// Test helper: takes the single-instance lock at the given path, prints
// "locked" (or "refused"), then holds it until killed. With a second
// argument it also listens on the instance channel in that folder and
// prints "shown" each time a second start asks for the window. "--default"
// for the path takes the program's own lock and channel, as a real start
// does. "--uid N" first (the caller being root) runs it as that user.
#include "infrastructure/single_instance_guard.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <grp.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--uid") == 0) {
    const auto uid = static_cast<uid_t>(std::strtoul(argv[2], nullptr, 10));
    if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) {
      std::perror("dropping to the given user");
      return 3;
    }
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  const bool defaults = std::strcmp(argv[1], "--default") == 0;
  std::unique_ptr<corvantix::InstanceChannel> channel;
  if (argc > 2) channel = std::make_unique<corvantix::InstanceChannel>(QString::fromLocal8Bit(argv[2]));
  if (defaults) channel = std::make_unique<corvantix::InstanceChannel>(corvantix::InstanceChannel::defaultFolder());
  corvantix::LockFileSingleInstanceGuard guard(
      defaults ? corvantix::LockFileSingleInstanceGuard::defaultLockPath() : QString::fromLocal8Bit(argv[1]), nullptr,
      std::move(channel));
  const bool acquired = guard.tryAcquire();
  std::printf("%s\n", acquired ? "locked" : "refused");
  std::fflush(stdout);
  if (!acquired) return 1;
  guard.setShowHandler([] {
    std::printf("shown\n");
    std::fflush(stdout);
  });
  return QCoreApplication::exec();
}
