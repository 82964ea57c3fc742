// Test helper: takes the single-instance lock at the given path, prints
// "locked" (or "refused"), then holds it until killed.
#include "infrastructure/single_instance_guard.h"

#include <QCoreApplication>

#include <unistd.h>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  corvantix::LockFileSingleInstanceGuard guard(QString::fromLocal8Bit(argv[1]), nullptr);
  const bool acquired = guard.tryAcquire();
  std::printf("%s\n", acquired ? "locked" : "refused");
  std::fflush(stdout);
  if (!acquired) return 1;
  for (;;) pause();
}
