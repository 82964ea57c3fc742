#include "core/errors/exceptions.h"
#include "data/datasources/platform/channel_sensors.h"
#include "data/datasources/platform/system_location_data_source.h"
#include "fake_channel_host.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <QGeoPositionInfoSource>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvantix {
namespace {

using testing::runToCompletion;

EncodableMap windowAnswer(const char* process, const char* title) {
  EncodableMap map;
  map.emplace("processName", process);
  map.emplace("windowTitle", title);
  return map;
}

TEST(ChannelActiveWindowTrackerTest, PublishesOnlyChangesOfApplicationOrTitle) {
  testing::FakeChannelHost host;
  PlatformChannel channel(host.appEnd());
  ChannelActiveWindowTracker tracker(channel);
  QStringList published;
  QObject::connect(&tracker, &ActiveWindowTracker::windowChanged,
                   [&](const ForegroundWindowInfo& w) { published << w.processName + "/" + w.windowTitle; });

  host.answer("getForegroundWindow", windowAnswer("code", "a.cpp"));
  runToCompletion(tracker.pollNow());
  runToCompletion(tracker.pollNow());
  host.answer("getForegroundWindow", windowAnswer("code", "b.cpp"));
  runToCompletion(tracker.pollNow());
  host.answer("getForegroundWindow", EncodableValue());  // nothing in front
  EXPECT_FALSE(runToCompletion(tracker.pollNow()).has_value());
  EXPECT_EQ(published, (QStringList{"code/a.cpp", "code/b.cpp"}));
  EXPECT_EQ(tracker.lastKnownWindow()->windowTitle, "b.cpp") << "the last published window stays";

  // Started, it reads nothing of its own: only the engine's polls read the
  // window.
  const auto polls = [&] {
    return std::count_if(host.calls().begin(), host.calls().end(),
                         [](const MethodCall& c) { return c.method == "getForegroundWindow"; });
  };
  const auto before = polls();
  runToCompletion(tracker.start());
  for (int j = 0; j < 5; ++j) QCoreApplication::processEvents();
  EXPECT_EQ(polls(), before);
}

// A counter whose answers come 50 ms after the ask, as over the channel.
class SlowCounter final : public InputEventCounter {
 public:
  explicit SlowCounter(Scheduler& scheduler) : scheduler_(scheduler) {}
  QCoro::Task<> start() override { co_return; }
  QCoro::Task<> stop() override { co_return; }
  QCoro::Task<> reset() override {
    co_await scheduler_.delay(std::chrono::milliseconds(50));
    totals = InputEventCounts::zero();
  }
  QCoro::Task<InputEventCounts> getCounts() override {
    ++reads;
    const InputEventCounts now = totals;
    co_await scheduler_.delay(std::chrono::milliseconds(50));
    co_return now;
  }
  QCoro::Task<> resetInterval() override { co_return; }
  QCoro::Task<InputEventCounts> snapshotIntervalAndReset() override { co_return InputEventCounts{}; }

  InputEventCounts totals;
  int reads = 0;

 private:
  Scheduler& scheduler_;
};

// The engine's reading each second serves the readers that only show the
// totals; an older one, or one from before the counter was zeroed, does not.
TEST(ReusedInputCountsTest, ShowingReadersTakeAFreshReadingInsteadOfAsking) {
  using namespace std::chrono_literals;
  testing::VirtualClock clock;
  auto slow = std::make_shared<SlowCounter>(clock);
  ReusedInputCounts counts(slow, clock);
  const auto finish = [&](auto task) {
    testing::TaskProbe probe(std::move(task));
    clock.advance(60ms);
    EXPECT_TRUE(probe.done());
    probe.rethrow();
    return probe;
  };
  const auto keys = [&](QCoro::Task<InputEventCounts> task) { return finish(std::move(task)).value().keyboard; };

  slow->totals = {3, 1};
  EXPECT_EQ(keys(counts.getRecentCounts()), 3) << "nothing read yet: asked";
  slow->totals = {5, 1};
  EXPECT_EQ(keys(counts.getCounts()), 5) << "a fresh reading always asks";
  EXPECT_EQ(slow->reads, 2);
  clock.advance(900ms);
  slow->totals = {6, 1};
  EXPECT_EQ(keys(counts.getRecentCounts()), 5) << "the engine's reading, 0.96 s old";
  EXPECT_EQ(slow->reads, 2);
  clock.advance(300ms);
  EXPECT_EQ(keys(counts.getRecentCounts()), 6) << "1.3 s old: asked again";
  EXPECT_EQ(slow->reads, 3);
  slow->totals = {7, 1};
  EXPECT_EQ(keys(counts.getSampledCounts()), 7);
  EXPECT_EQ(keys(counts.getRecentCounts()), 7) << "the tick's reading serves them too";
  EXPECT_EQ(slow->reads, 4);

  // Zeroed: the reading from before is forgotten.
  finish(counts.reset());
  EXPECT_EQ(keys(counts.getRecentCounts()), 0);
  EXPECT_EQ(slow->reads, 5);

  // A reading on its way while the counter is zeroed is not kept.
  slow->totals = {9, 9};
  testing::TaskProbe late(counts.getCounts());
  finish(counts.reset());
  EXPECT_EQ(late.value().keyboard, 9);
  slow->totals = {1, 0};
  EXPECT_EQ(keys(counts.getRecentCounts()), 1);
  EXPECT_EQ(slow->reads, 7);
}

TEST(ChannelSensorsTest, MicrophoneFailureMeansNotInUse) {
  testing::FakeChannelHost host;
  PlatformChannel channel(host.appEnd());
  ChannelMicrophoneUsageSensor microphone(channel);
  host.answer("isMicrophoneInUse", true);
  EXPECT_TRUE(runToCompletion(microphone.getMicrophoneUsage()).inUse);
  host.answerError("isMicrophoneInUse", "audio", "no server");
  EXPECT_FALSE(runToCompletion(microphone.getMicrophoneUsage()).inUse);
}

EncodableMap sampleAnswer(const char* title, std::int64_t keys, std::optional<bool> microphone) {
  EncodableMap counts;
  counts.emplace("keyboard", keys);
  counts.emplace("mouse", std::int64_t{1});
  EncodableMap map;
  map.emplace("window", windowAnswer("code", title));
  map.emplace("counts", counts);
  if (microphone) map.emplace("microphone", *microphone);
  return map;
}

// The window, the counts and the microphone of one tick from one call to
// the host, over the real (queued) channel.
class ChannelDesktopSampleTest : public ::testing::Test {
 protected:
  int callsOf(const char* method) const {
    return static_cast<int>(std::count_if(host.calls().begin(), host.calls().end(),
                                          [&](const MethodCall& c) { return c.method == method; }));
  }
  QString window() { return runToCompletion(tracker.pollNow())->windowTitle; }
  qint64 keys() { return runToCompletion(counter.getSampledCounts()).keyboard; }
  bool microphoneInUse() { return runToCompletion(microphone.getMicrophoneUsage()).inUse; }

  testing::FakeChannelHost host;
  PlatformChannel channel{host.appEnd()};
  testing::VirtualClock clock;
  ChannelDesktopSample sample{channel, clock};
  ChannelActiveWindowTracker tracker{channel, &sample};
  ChannelInputEventCounter counter{channel, &sample};
  ChannelMicrophoneUsageSensor microphone{channel, &sample};
};

TEST_F(ChannelDesktopSampleTest, TheReadersOfATickShareOneCall) {
  using namespace std::chrono_literals;
  host.answer("sampleDesktop", sampleAnswer("a.cpp", 3, true));
  EXPECT_EQ(window(), "a.cpp");
  EXPECT_EQ(keys(), 3);
  EXPECT_TRUE(microphoneInUse());
  EXPECT_EQ(callsOf("sampleDesktop"), 1);
  EXPECT_EQ(callsOf("getForegroundWindow") + callsOf("getInputEventCounts") + callsOf("isMicrophoneInUse"), 0);
  // A reader that closes an interval asks for the totals as they stand,
  // not as the tick's sample had them.
  EncodableMap now;
  now.emplace("keyboard", std::int64_t{4});
  host.answer("getInputEventCounts", now);
  EXPECT_EQ(runToCompletion(counter.getCounts()).keyboard, 4);
  EXPECT_EQ(callsOf("getInputEventCounts"), 1);
  EXPECT_EQ(keys(), 3) << "the tick's readers still share the sample";

  // The next tick asks again; its readers come while the answer is on its
  // way, and wait for it.
  clock.advance(600ms);
  host.answer("sampleDesktop", sampleAnswer("b.cpp", 7, false));
  testing::TaskProbe polled(tracker.pollNow());
  testing::TaskProbe counted(counter.getSampledCounts());
  testing::TaskProbe heard(microphone.getMicrophoneUsage());
  for (int i = 0; i < 5 && !heard.done(); ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(polled.done() && counted.done() && heard.done());
  EXPECT_EQ(polled.value()->windowTitle, "b.cpp");
  EXPECT_EQ(counted.value().keyboard, 7);
  EXPECT_FALSE(heard.value().inUse);
  EXPECT_EQ(callsOf("sampleDesktop"), 2);

  // A failed call fails its waiting readers too.
  clock.advance(600ms);
  host.answerError("sampleDesktop", "display", "gone");
  testing::TaskProbe failed(counter.getSampledCounts());
  testing::TaskProbe failedToo(counter.getSampledCounts());
  for (int i = 0; i < 5 && !failedToo.done(); ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(failed.done() && failedToo.done());
  EXPECT_THROW(failed.rethrow(), PlatformException);
  EXPECT_THROW(failedToo.rethrow(), PlatformException);
  EXPECT_EQ(callsOf("sampleDesktop"), 3);

  // Zeroed, started or stopped, the counter's next reading is asked anew
  // (the totals of before would make a false second).
  host.answer("resetInputEventCounter", EncodableValue());
  host.answer("startInputEventCounter", EncodableValue());
  host.answer("stopInputEventCounter", EncodableValue());
  host.answer("sampleDesktop", sampleAnswer("b.cpp", 0, false));
  for (const auto& step :
       {&ChannelInputEventCounter::reset, &ChannelInputEventCounter::start, &ChannelInputEventCounter::stop}) {
    const int before = callsOf("sampleDesktop");
    runToCompletion((counter.*step)());
    EXPECT_EQ(keys(), 0);
    EXPECT_EQ(callsOf("sampleDesktop"), before + 1);
  }

  // A reading on its way while the counter is zeroed is not kept.
  clock.advance(600ms);
  host.answer("sampleDesktop", sampleAnswer("b.cpp", 9, false));
  testing::TaskProbe late(counter.getSampledCounts());
  runToCompletion(counter.reset());
  for (int i = 0; i < 5 && !late.done(); ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(late.done());
  EXPECT_EQ(late.value().keyboard, 9);
  host.answer("sampleDesktop", sampleAnswer("b.cpp", 0, false));
  EXPECT_EQ(keys(), 0);
}

TEST_F(ChannelDesktopSampleTest, WhatTheHostLeavesOutIsAskedOnItsOwn) {
  // The audio server not reached yet: the microphone alone is asked.
  host.answer("sampleDesktop", sampleAnswer("a.cpp", 3, std::nullopt));
  host.answer("isMicrophoneInUse", true);
  EXPECT_TRUE(microphoneInUse());
  EXPECT_EQ(callsOf("isMicrophoneInUse"), 1);

  // A host without the call: each reader asks its own question, and the
  // call is not tried again.
  testing::FakeChannelHost older;
  PlatformChannel olderChannel(older.appEnd());
  ChannelDesktopSample olderSample(olderChannel, clock);
  ChannelActiveWindowTracker olderTracker(olderChannel, &olderSample);
  ChannelInputEventCounter olderCounter(olderChannel, &olderSample);
  older.answer("getForegroundWindow", windowAnswer("code", "c.cpp"));
  EncodableMap counts;
  counts.emplace("keyboard", std::int64_t{4});
  older.answer("getInputEventCounts", counts);
  EXPECT_EQ(runToCompletion(olderTracker.pollNow())->windowTitle, "c.cpp");
  EXPECT_EQ(runToCompletion(olderCounter.getSampledCounts()).keyboard, 4);
  EXPECT_EQ(runToCompletion(olderCounter.getSampledCounts()).keyboard, 4);
  const auto tries = std::count_if(older.calls().begin(), older.calls().end(),
                                   [](const MethodCall& c) { return c.method == "sampleDesktop"; });
  EXPECT_EQ(tries, 1);
}

class ScriptedIdle final : public SystemIdleDataSource {
 public:
  explicit ScriptedIdle(double& seconds) : seconds_(seconds) {}
  QCoro::Task<double> getIdleSeconds() override { co_return seconds_; }  // trivially copied

 private:
  double& seconds_;
};

TEST(IdleSensorsTest, RoundingAndTheOneSecondRule) {
  double seconds = 0;
  SystemIdleSensor sensor(std::make_unique<ScriptedIdle>(seconds));
  SystemIdleUserInteractionProbe probe(std::make_unique<ScriptedIdle>(seconds));
  const std::vector<std::tuple<double, qint64, bool>> cases = {
      {0.0, 0, true}, {0.999, 999, true}, {1.0, 1000, false}, {1.2345, 1235, false}, {300.0004, 300000, false}};
  for (const auto& [reading, ms, active] : cases) {
    seconds = reading;
    EXPECT_EQ(runToCompletion(sensor.getIdleDuration()).count(), ms) << reading;
    EXPECT_EQ(runToCompletion(probe.wasUserActiveThisSecond()), active) << reading;
  }
  seconds = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(runToCompletion(probe.wasUserActiveThisSecond()));
}

// A positioning source that answers as told.
class ScriptedPositionSource final : public QGeoPositionInfoSource {
 public:
  ScriptedPositionSource() : QGeoPositionInfoSource(nullptr) {}
  std::optional<QGeoPositionInfo> nextAnswer;
  QGeoPositionInfo lastKnown;
  void setUpdateInterval(int) override {}
  QGeoPositionInfo lastKnownPosition(bool = false) const override { return lastKnown; }
  PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
  int minimumUpdateInterval() const override { return 0; }
  Error error() const override { return NoError; }
  void startUpdates() override {}
  void stopUpdates() override {}
  void requestUpdate(int = 0) override {
    if (nextAnswer) {
      auto answer = *nextAnswer;
      QMetaObject::invokeMethod(
          this, [this, answer] { emit positionUpdated(answer); }, Qt::QueuedConnection);
    }
  }
};

QGeoPositionInfo at(double lat, double lon) { return QGeoPositionInfo(QGeoCoordinate(lat, lon), QDateTime()); }

TEST(SystemLocationDataSourceTest, FreshThenLastKnownThenRememberedAndNothingWithoutASource) {
  testing::VirtualClock clock;
  SystemLocationDataSource none(clock, [] { return std::unique_ptr<QGeoPositionInfoSource>(); });
  EXPECT_FALSE(runToCompletion(none.getCurrentCoordinates()).has_value());
  runToCompletion(none.warmUp());

  ScriptedPositionSource* scripted = nullptr;
  SystemLocationDataSource location(clock, [&] {
    auto source = std::make_unique<ScriptedPositionSource>();
    scripted = source.get();
    return source;
  });
  // The first read creates the source; answer it.
  testing::TaskProbe<std::optional<GeoCoordinates>> first(location.getCurrentCoordinates());
  ASSERT_NE(scripted, nullptr);
  clock.advance(std::chrono::seconds(30));  // no answer yet: time-out, no fallback
  ASSERT_TRUE(first.done());
  EXPECT_FALSE(first.value().has_value());

  scripted->nextAnswer = at(48.85, 2.35);
  EXPECT_EQ(runToCompletion(location.getCurrentCoordinates()), (GeoCoordinates{48.85, 2.35}));

  // A read that times out falls back to the last known position...
  scripted->nextAnswer.reset();
  scripted->lastKnown = at(51.5, -0.12);
  testing::TaskProbe<std::optional<GeoCoordinates>> slow(location.getCurrentCoordinates());
  clock.advance(std::chrono::seconds(29));
  EXPECT_FALSE(slow.done());
  clock.advance(std::chrono::seconds(1));
  ASSERT_TRUE(slow.done());
  EXPECT_EQ(slow.value(), (GeoCoordinates{51.5, -0.12}));
  // ...and without one, to the coordinates it last produced.
  scripted->lastKnown = QGeoPositionInfo();
  testing::TaskProbe<std::optional<GeoCoordinates>> remembered(location.getCurrentCoordinates());
  clock.advance(std::chrono::seconds(30));
  EXPECT_EQ(remembered.value(), (GeoCoordinates{48.85, 2.35}));
}

}  // namespace
}  // namespace corvantix
