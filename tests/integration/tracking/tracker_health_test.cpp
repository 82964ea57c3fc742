// The tracker's check of itself over the real engine on a real SQLite file:
// a key counter that stops while the user types, a window sensor that
// fails and a disk that refuses the minutes are each found from what the
// engine reads, and cleared once they work again.
#include "domain/services/tracker_health.h"
#include "faulty_sqlite_vfs.h"
#include "tracking_rig.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using namespace std::chrono_literals;
using testing::FaultySqliteVfs;

std::vector<HealthProblem> problems(const TrackerHealthMonitor& monitor) {
  std::vector<HealthProblem> out;
  for (const HealthFinding& f : monitor.findings()) out.push_back(f.problem);
  return out;
}

TEST(TrackerHealthOverTheEngineTest, EachFailureOfTheEngineIsFoundAndClearsWhenItWorksAgain) {
  FaultySqliteVfs vfs;  // before the database opens
  testing::TrackingRig rig;
  rig.desktop.answerAfter = 40ms;  // the host answers later, as it does
  rig.desktop.setWindow(ForegroundWindowInfo{"code", "main.cpp", std::nullopt, std::nullopt});
  HealthSources sources =
      engineHealthSources(rig.orchestrator, rig.timeline, rig.desktop.windowTracker(), rig.screenshots);
  sources.clockedIn = [] { return true; };
  sources.desktop = []() -> QCoro::Task<std::optional<DesktopCapabilities>> { co_return std::nullopt; };
  sources.oldestWaiting = []() -> QCoro::Task<std::optional<QDateTime>> { co_return std::nullopt; };
  sources.reachable = [] { return true; };
  TrackerHealthMonitor monitor(std::move(sources), rig.clock, rig.clock);
  int changes = 0;
  QObject::connect(&monitor, &TrackerHealthMonitor::findingsChanged, [&] { ++changes; });

  rig.await(rig.orchestrator.initialize());
  rig.await(rig.orchestrator.startSession(QStringLiteral("task")));
  monitor.start();
  // The user types all along; a screenshot is stored every four minutes.
  const auto work = [&](std::chrono::seconds d) {
    rig.run(d, [&] {
      rig.desktop.type();
      const QDateTime now = rig.clock.now();
      if (now.toSecsSinceEpoch() % 240 == 0) rig.screenshots.captured = now;
    });
  };
  work(6min);
  EXPECT_EQ(problems(monitor), std::vector<HealthProblem>{});

  // Each failure, how long it takes to show, and its mending.
  struct Failure {
    const char* what;
    std::function<void(bool)> set;  // true: broken
    std::chrono::seconds shows;
    HealthProblem problem;
  };
  const Failure failures[] = {
      {"the key counter stops", [&](bool on) { rig.desktop.counterStopped = on; }, 6min, HealthProblem::inputSilent},
      {"the window sensor fails", [&](bool on) { rig.desktop.failWindow = on; }, 6min, HealthProblem::noWindow},
      {"the disk refuses the minutes",
       [&](bool on) { vfs.fail(on ? FaultySqliteVfs::Fault::diskFull : FaultySqliteVfs::Fault::none); }, 2min,
       HealthProblem::diskRefusing},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    f.set(true);
    work(f.shows);
    EXPECT_EQ(problems(monitor), std::vector<HealthProblem>{f.problem});
    f.set(false);
    work(2min);
    EXPECT_EQ(problems(monitor), std::vector<HealthProblem>{}) << "cleared once it works again";
  }
  EXPECT_GT(vfs.refused(), 0);
  EXPECT_EQ(changes, 6) << "each found once and cleared once";
  rig.await(rig.orchestrator.stopSession());
}

}  // namespace
}  // namespace corvantix
