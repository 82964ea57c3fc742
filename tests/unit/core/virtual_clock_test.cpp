#include "virtual_clock.h"
#include "task_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvantix::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(VirtualClockTest, FiresTimersInTimeOrderWithTheClockAtTheirDueTime) {
  VirtualClock clock;
  const QDateTime start = clock.now();
  std::vector<std::string> fired;
  auto late = clock.singleShot(seconds(3), [&] { fired.push_back("3s@" + std::to_string(start.secsTo(clock.now()))); });
  auto early =
      clock.singleShot(seconds(1), [&] { fired.push_back("1s@" + std::to_string(start.secsTo(clock.now()))); });
  auto tick = clock.periodic(seconds(2), [&] { fired.push_back("tick@" + std::to_string(start.secsTo(clock.now()))); });
  auto same = clock.singleShot(seconds(2), [&] { fired.push_back("2s@" + std::to_string(start.secsTo(clock.now()))); });

  clock.advance(milliseconds(999));
  EXPECT_TRUE(fired.empty());
  clock.advance(seconds(5));
  EXPECT_EQ(fired, (std::vector<std::string>{"1s@1", "tick@2", "2s@2", "3s@3", "tick@4"}));
  EXPECT_EQ(start.msecsTo(clock.now()), 5999);
}

TEST(VirtualClockTest, CancelledOrDestroyedTimersDoNotFireEvenFromACallback) {
  VirtualClock clock;
  int count = 0;
  TimerPtr periodic;
  periodic = clock.periodic(seconds(1), [&] {
    if (++count == 3) periodic.reset();  // destroys itself while running
  });
  auto cancelled = clock.singleShot(seconds(1), [&] { count += 100; });
  cancelled->cancel();
  EXPECT_FALSE(cancelled->isActive());
  clock.advance(seconds(10));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(clock.activeTimerCount(), 0u);
}

TEST(VirtualClockTest, DelaysCompleteOnlyWhenTheirTimeComes) {
  VirtualClock clock;
  TaskProbe<void> probe(clock.delay(seconds(300)));
  clock.advance(seconds(299));
  EXPECT_FALSE(probe.done());
  clock.advance(seconds(1));
  EXPECT_TRUE(probe.done());
}

TEST(VirtualClockTest, WallClockJumpMovesNowButNotTimers) {
  VirtualClock clock;
  const QDateTime start = clock.now();
  bool fired = false;
  auto t = clock.singleShot(seconds(10), [&] { fired = true; });
  clock.jumpWallClock(-std::chrono::hours(1));
  EXPECT_EQ(start.secsTo(clock.now()), -3600);
  clock.advance(seconds(9));
  EXPECT_FALSE(fired);
  clock.advance(seconds(1));
  EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace corvantix::testing
