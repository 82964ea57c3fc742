// Test helper: commits one task row into user 1's database under the given
// folder, prints "committed", then waits to be killed.
#include "data/datasources/local/database_manager.h"
#include "data/datasources/local/task_dao.h"
#include "task_runner.h"

#include <QCoreApplication>

#include <unistd.h>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 2;
  using namespace corvantix;
  auto manager = testing::runToCompletion(
      DatabaseManager::create(AppPaths::resolveAt(QString::fromLocal8Bit(argv[1])), QStringLiteral("1")));
  TaskDao tasks(*manager);
  testing::runToCompletion(
      tasks.insert({QString::fromLocal8Bit(argv[2]), "Work", "pending", "2025-01-01T00:00:00.000"}));
  std::printf("committed\n");
  std::fflush(stdout);
  for (;;) pause();
}
