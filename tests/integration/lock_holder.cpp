// Test helper: takes the single-instance lock at the given path, prints
// "locked" (or "refused"), then holds it until killed. With a second
// argument it also listens on the instance channel in that folder and
// prints "shown" each time a second start asks for the window.
#include "infrastructure/single_instance_guard.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  std::unique_ptr<corvantix::InstanceChannel> channel;
  if (argc > 2) channel = std::make_unique<corvantix::InstanceChannel>(QString::fromLocal8Bit(argv[2]));
  corvantix::LockFileSingleInstanceGuard guard(QString::fromLocal8Bit(argv[1]), nullptr, std::move(channel));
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
