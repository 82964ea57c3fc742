#include "domain/services/tracker_health.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

// `n` looks a minute apart, each made by `look` from its minute.
std::deque<HealthLook> looks(int n, const std::function<void(int, HealthLook&)>& look) {
  std::deque<HealthLook> made;
  const QDateTime nine(QDate(2026, 3, 2), QTime(9, 0));
  for (int i = 0; i < n; ++i) {
    HealthLook l;
    l.at = nine.addSecs(60 * i);
    l.running = true;
    l.idleSeconds = 3;
    l.inputs = 40;
    l.windowSeen = true;
    l.screenshotStored = i % 4 == 0;
    look(i, l);
    made.push_back(l);
  }
  return made;
}

std::vector<HealthProblem> problems(const std::deque<HealthLook>& l) {
  std::vector<HealthProblem> out;
  for (const HealthFinding& f : healthFindings(l)) out.push_back(f.problem);
  return out;
}

TEST(TrackerHealthTest, EachRuleFindsItsProblemAndOnlyIt) {
  using P = HealthProblem;
  struct Case {
    const char* what;
    int minutes;
    std::function<void(int, HealthLook&)> look;
    std::vector<P> expected;
  };
  const Case cases[] = {
      {"all well", 10, [](int, HealthLook&) {}, {}},
      {"at the computer, nothing counted", 5, [](int, HealthLook& l) { l.inputs = 0; }, {P::inputSilent}},
      {"one key in five minutes", 5, [](int i, HealthLook& l) { l.inputs = i == 2 ? 1 : 0; }, {}},
      {"four minutes are not enough to tell", 4, [](int, HealthLook& l) { l.inputs = 0; }, {}},
      {"away from the computer: nothing to count",
       5,
       [](int i, HealthLook& l) {
         l.inputs = 0;
         l.idleSeconds = 60 * (i + 1);
       },
       {}},
      {"idle time unknown: no one to say the user was there",
       5,
       [](int, HealthLook& l) {
         l.inputs = 0;
         l.idleSeconds.reset();
       },
       {}},
      {"a desktop that counts nothing, said elsewhere", 5, [](int, HealthLook& l) { l.inputs.reset(); }, {}},
      {"paused in one of the minutes",
       5,
       [](int i, HealthLook& l) {
         l.inputs = 0;
         l.running = i != 3;
       },
       {}},
      {"no application in front", 5, [](int, HealthLook& l) { l.windowSeen = false; }, {P::noWindow}},
      {"a batch waiting 11 minutes while the service answers",
       1,
       [](int, HealthLook& l) { l.oldestWaiting = l.at.addSecs(-11 * 60); },
       {P::sendingStuck}},
      {"a batch waiting 9 minutes", 1, [](int, HealthLook& l) { l.oldestWaiting = l.at.addSecs(-9 * 60); }, {}},
      {"waiting because the service is out of reach",
       1,
       [](int, HealthLook& l) {
         l.oldestWaiting = l.at.addSecs(-11 * 60);
         l.reachable = false;
       },
       {}},
      {"out of reach ten minutes", 10, [](int, HealthLook& l) { l.reachable = false; }, {P::serviceUnreachable}},
      {"out of reach nine of the last ten", 10, [](int i, HealthLook& l) { l.reachable = i == 0; }, {}},
      {"back: a minute with keys clears the silence", 6, [](int i, HealthLook& l) { l.inputs = i == 5 ? 12 : 0; }, {}},
      {"no screenshot in 15 minutes of tracked time",
       15,
       [](int, HealthLook& l) { l.screenshotStored = false; },
       {P::noScreenshot}},
      {"a screenshot in the first of the 15 minutes",
       15,
       [](int i, HealthLook& l) { l.screenshotStored = i == 0; },
       {}},
      {"no screenshot, but paused in one of the minutes",
       15,
       [](int i, HealthLook& l) {
         l.screenshotStored = false;
         l.running = i != 7;
       },
       {}},
      {"the disk refuses the records now", 1, [](int, HealthLook& l) { l.diskRefusing = true; }, {P::diskRefusing}},
      {"the disk took them again", 3, [](int i, HealthLook& l) { l.diskRefusing = i < 2; }, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(problems(looks(c.minutes, c.look)), c.expected) << c.what;
  }
}

// A desktop whose readings come a little later, as the host's do.
struct SlowDesktop {
  testing::VirtualClock& clock;
  bool clockedIn = true;
  qint64 idle = 2;
  qint64 total = 0;
  bool reachable = true;
  Coverage inputCounting = Coverage::Whole;

  QCoro::Task<std::optional<DesktopCapabilities>> capabilities() {
    co_await clock.delay(std::chrono::milliseconds(30));
    DesktopCapabilities whole{Coverage::Whole, inputCounting, Coverage::Whole, Coverage::Whole};
    co_return std::optional(whole);
  }
  QCoro::Task<std::optional<qint64>> idleSeconds() {
    co_await clock.delay(std::chrono::milliseconds(30));
    co_return std::optional<qint64>(idle);
  }
  QCoro::Task<qint64> inputTotal() {
    co_await clock.delay(std::chrono::milliseconds(30));
    co_return total;
  }
  QCoro::Task<bool> windowSeen() {
    co_await clock.delay(std::chrono::milliseconds(30));
    co_return true;
  }
  QCoro::Task<std::optional<QDateTime>> oldestWaiting() {
    co_await clock.delay(std::chrono::milliseconds(30));
    co_return std::nullopt;
  }
};

// The check over the minutes: a counter gone silent while the user works is
// found after five minutes, said in the log once, and cleared by the first
// minute with keys again; off the clock nothing is found.
TEST(TrackerHealthMonitorTest, ASilentCounterIsFoundOnceAndClearedByKeysAgain) {
  testing::VirtualClock clock;
  SlowDesktop desktop{clock};
  HealthSources sources;
  sources.clockedIn = [&] { return desktop.clockedIn; };
  sources.running = [] { return true; };
  sources.desktop = [&] { return desktop.capabilities(); };
  sources.idleSeconds = [&] { return desktop.idleSeconds(); };
  sources.inputTotal = [&] { return desktop.inputTotal(); };
  sources.windowSeen = [&] { return desktop.windowSeen(); };
  // A screenshot every five minutes.
  sources.lastScreenshot = [&] {
    const QDateTime now = clock.now();
    return std::optional(now.addSecs(-(now.toSecsSinceEpoch() % 300)));
  };
  sources.oldestWaiting = [&] { return desktop.oldestWaiting(); };
  sources.reachable = [&] { return desktop.reachable; };
  sources.diskRefusing = [] { return false; };
  TrackerHealthMonitor monitor(sources, clock, clock);
  int changes = 0;
  QObject::connect(&monitor, &TrackerHealthMonitor::findingsChanged, [&] { ++changes; });
  monitor.start();
  const auto minutes = [&](int n, qint64 keysEach) {
    for (int i = 0; i < n; ++i) {
      desktop.total += keysEach;
      clock.advance(std::chrono::minutes(1));
    }
    clock.advance(std::chrono::milliseconds(200));  // the last look's readings come in
  };
  minutes(3, 50);
  EXPECT_TRUE(monitor.findings().empty());
  minutes(5, 0);  // at the computer (idle 2 s), and nothing counted
  ASSERT_EQ(monitor.findings().size(), 1u);
  EXPECT_EQ(monitor.findings()[0].problem, HealthProblem::inputSilent);
  EXPECT_EQ(changes, 1);
  minutes(2, 0);
  EXPECT_EQ(changes, 1) << "said once";
  minutes(1, 7);
  EXPECT_TRUE(monitor.findings().empty());
  EXPECT_EQ(changes, 2);
  // Where this desktop counts keys only in part (said on the Permissions
  // tab), their silence is not judged.
  desktop.inputCounting = Coverage::Partial;
  minutes(6, 0);
  EXPECT_TRUE(monitor.findings().empty());
  desktop.inputCounting = Coverage::Whole;

  desktop.reachable = false;
  minutes(10, 30);
  ASSERT_EQ(monitor.findings().size(), 1u);
  EXPECT_EQ(monitor.findings()[0].problem, HealthProblem::serviceUnreachable);
  desktop.clockedIn = false;
  minutes(1, 0);
  EXPECT_TRUE(monitor.findings().empty()) << "off the clock nothing stays wrong";
}

}  // namespace
}  // namespace corvantix
