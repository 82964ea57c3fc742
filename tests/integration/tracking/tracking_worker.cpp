// tracking_worker: the tracking engine (real engine, real SQLite file, a
// simulated desktop on virtual time running about a thousand times faster
// than real time) in a process of its own, for the test that kills it with
// SIGKILL.
//
//   tracking_worker <app folder> <start, epoch s> work
//     starts as the application does after a start (initialize, then a session), then tracks a user
//     typing without end; prints "minute <id> <active seconds>" after each minute block is committed and
//     "at <epoch s>" after each tracked second
//   tracking_worker <app folder> <start, epoch s> settle
//     only the start-up step (closing what a killed run left open), then exits
#include "tracking_rig.h"

#include <QCoreApplication>

#include <cstdio>

using namespace corvantix;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) return 2;
  testing::TrackingRig rig(QDateTime::fromSecsSinceEpoch(args[2].toLongLong()), args[1]);
  QObject::connect(&rig.timeline, &TimelineSyncEngine::minuteCommitted, [](const TimelineMinuteEntity& minute) {
    std::printf("minute %s %lld\n", qPrintable(minute.id), static_cast<long long>(minute.activeSeconds));
    std::fflush(stdout);
  });
  rig.await(rig.orchestrator.initialize());
  if (args[3] != QLatin1String("work")) return 0;
  rig.await(rig.orchestrator.startSession(QStringLiteral("task")));
  for (;;) {
    rig.run(std::chrono::seconds(1), [&rig] { rig.desktop.type(); });
    std::printf("at %lld\n", static_cast<long long>(rig.clock.now().toSecsSinceEpoch()));
    std::fflush(stdout);
  }
}
