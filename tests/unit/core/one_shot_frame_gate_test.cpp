#include "core/util/one_shot_frame_gate.h"
#include "virtual_clock.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using std::chrono::milliseconds;

struct GateFixture {
  testing::VirtualClock clock;
  std::vector<std::function<void()>> afterFrame;
  int frameRequests = 0;
  OneShotFrameGate gate{[this](std::function<void()> f) { afterFrame.push_back(std::move(f)); },
                        [this] { ++frameRequests; }, clock};
  void drawFrame() {
    auto callbacks = std::move(afterFrame);
    afterFrame.clear();
    for (auto& f : callbacks) f();
  }
};

TEST(OneShotFrameGateTest, RunsOnceAfterTheFrameOrTheFallbackWhicheverIsFirst) {
  {
    GateFixture g;
    int runs = 0;
    g.gate.schedule([&] { ++runs; });
    EXPECT_EQ(g.frameRequests, 1);
    g.drawFrame();
    EXPECT_EQ(runs, 1);
    g.clock.advance(milliseconds(1000));
    EXPECT_EQ(runs, 1) << "the fallback does not run it again";
  }
  {
    GateFixture g;
    int runs = 0;
    g.gate.schedule([&] { ++runs; });
    g.clock.advance(milliseconds(299));
    EXPECT_EQ(runs, 0);
    g.clock.advance(milliseconds(1));
    EXPECT_EQ(runs, 1) << "no frame came: the 300 ms fallback";
    g.drawFrame();
    EXPECT_EQ(runs, 1);
  }
}

TEST(OneShotFrameGateTest, ANewerScheduleSupersedesAndCancelStopsEverything) {
  GateFixture g;
  int older = 0, newer = 0;
  g.gate.schedule([&] { ++older; });
  g.gate.schedule([&] { ++newer; });
  g.drawFrame();
  g.clock.advance(milliseconds(1000));
  EXPECT_EQ(older, 0);
  EXPECT_EQ(newer, 1);

  int cancelled = 0;
  g.gate.schedule([&] { ++cancelled; });
  g.gate.cancel();
  g.drawFrame();
  g.clock.advance(milliseconds(1000));
  EXPECT_EQ(cancelled, 0);
}

}  // namespace
}  // namespace corvantix
