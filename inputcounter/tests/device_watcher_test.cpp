// Reading a directory of devices that come and go, with FIFOs in a temporary
// directory standing in for /dev/input (this machine has no input devices):
// each is written by its own thread, as a device delivers events while the
// service is busy with others.

#include "device_watcher.h"
#include "event_loop.h"
#include "support/fake_input.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace corvantix::inputcounter {
namespace {

using testing::FakeDevice;
using testing::keyStroke;
using testing::makeEvent;
using testing::press;
using testing::release;
using testing::report;
using testing::TempDir;

std::vector<input_event> times(int count, const std::vector<input_event>& events) {
  std::vector<input_event> all;
  for (int i = 0; i < count; ++i) all.insert(all.end(), events.begin(), events.end());
  return all;
}

std::vector<input_event> operator+(std::vector<input_event> a, const std::vector<input_event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DeviceWatcherTest : public ::testing::Test {
 protected:
  void start() {
    watcher_ = std::make_unique<DeviceWatcher>(loop_, dir_.path(), [this](const PressTally& t) { total_ += t; });
  }

  // Runs the loop until `done` holds; false if it never did.
  bool runUntil(const std::function<bool()>& done, std::chrono::seconds patience = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop_.runOnce(10);
    }
    return true;
  }

  // Writes `events` to `device` from a thread of its own once the watcher has
  // opened it, then closes it; the loop keeps running meanwhile.
  std::thread feed(FakeDevice& device, std::vector<input_event> events, std::size_t chunk = 0) {
    return std::thread([&device, events = std::move(events), chunk] {
      if (!device.attach()) return;
      device.send(events, chunk);
      device.detach();
    });
  }

  TempDir dir_;
  EventLoop loop_;
  PressTally total_;
  std::unique_ptr<DeviceWatcher> watcher_;
};

TEST_F(DeviceWatcherTest, CountsEveryDeviceExactly) {
  struct Script {
    const char* node;
    bool presentAtStart;
    std::vector<input_event> events;
    std::size_t chunk;
    PressTally expected;
  };
  const std::vector<input_event> tap = {
      makeEvent(EV_KEY, BTN_TOOL_FINGER, 1), makeEvent(EV_KEY, BTN_TOUCH, 1),       report(),
      makeEvent(EV_KEY, BTN_TOUCH, 0),       makeEvent(EV_KEY, BTN_TOOL_FINGER, 0), report()};
  const std::vector<input_event> click = {press(BTN_LEFT), report(), release(BTN_LEFT), report()};
  const std::vector<input_event> stroke = {press(KEY_A), report(), release(KEY_A), report()};
  const std::vector<Script> scripts = {
      {"event0", true, times(2'500, stroke), 0, {2'500, 0, 0}},  // ten thousand events in one burst
      {"event1", true, times(100, click), 7, {0, 100, 0}},       // 7-byte writes cut every event
      {"event2", false, times(50, tap) + times(3, click), 5, {0, 3, 0}},
      {"event3",
       false,
       times(10, keyStroke(KEY_B)) + std::vector<input_event>{press(KEY_C), testing::dropped(), report()} +
           times(4, keyStroke(KEY_D)),
       0,
       {14, 0, 1}},
  };
  std::vector<std::unique_ptr<FakeDevice>> devices(scripts.size());
  auto plugIn = [&](bool atStart) {
    for (std::size_t i = 0; i < scripts.size(); ++i) {
      if (scripts[i].presentAtStart == atStart) devices[i] = std::make_unique<FakeDevice>(dir_.path(), scripts[i].node);
    }
  };
  plugIn(true);
  start();
  plugIn(false);
  PressTally expected;
  std::atomic<std::size_t> finished{0};
  std::vector<std::thread> writers;
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    expected += scripts[i].expected;
    writers.emplace_back([&, i] {
      if (devices[i]->attach()) {
        devices[i]->send(scripts[i].events, scripts[i].chunk);
        devices[i]->detach();
      }
      ++finished;
    });
  }
  const bool ended = runUntil([&] { return finished == scripts.size() && watcher_->openDevices() == 0; });
  for (auto& writer : writers) writer.join();
  ASSERT_TRUE(ended) << "a device was never opened or its end was missed";
  EXPECT_EQ(total_, expected) << "keys " << total_.keys << ", buttons " << total_.buttons << ", losses "
                              << total_.losses;
}

TEST_F(DeviceWatcherTest, ADeviceThatEndsIsForgottenAndTheOthersGoOn) {
  FakeDevice keyboard(dir_.path(), "event4");
  FakeDevice mouse(dir_.path(), "event5");
  start();
  ASSERT_TRUE(runUntil([&] { return watcher_->openDevices() == 2; }));
  std::thread unplugged([&] {
    keyboard.attach();
    keyboard.send(keyStroke(KEY_A) + std::vector<input_event>{press(KEY_B)});  // unplugged mid-report
    keyboard.detach();
  });
  ASSERT_TRUE(runUntil([&] { return watcher_->openDevices() == 1; }));
  unplugged.join();
  EXPECT_EQ(total_, (PressTally{1, 0, 1}));

  std::thread clicking = feed(mouse, {press(BTN_RIGHT), report()});
  ASSERT_TRUE(runUntil([&] { return watcher_->openDevices() == 0; }));
  clicking.join();
  EXPECT_EQ(total_, (PressTally{1, 1, 1}));

  // The ended node is not read again; a new node is.
  loop_.runOnce(50);
  EXPECT_EQ(watcher_->openDevices(), 0u);
  FakeDevice replugged(dir_.path(), "event6");
  std::thread typing = feed(replugged, keyStroke(KEY_C));
  ASSERT_TRUE(runUntil([&] { return total_.keys == 2 && watcher_->openDevices() == 0; }));
  typing.join();
  EXPECT_EQ(total_, (PressTally{2, 1, 1}));
}

TEST_F(DeviceWatcherTest, ARemovedNodeIsReadToItsEndThenClosed) {
  auto first = std::make_unique<FakeDevice>(dir_.path(), "event7");
  start();
  ASSERT_TRUE(first->attach());
  first->send(times(3, keyStroke(KEY_A)));
  first->remove();  // the writer stays open: only the removal ends it
  ASSERT_TRUE(runUntil([&] { return watcher_->openDevices() == 0; }));
  EXPECT_EQ(total_, (PressTally{3, 0, 0}));
  first.reset();

  FakeDevice second(dir_.path(), "event7");  // the same name, another device
  std::thread typing = feed(second, keyStroke(KEY_B));
  ASSERT_TRUE(runUntil([&] { return total_.keys == 4 && watcher_->openDevices() == 0; }));
  typing.join();
}

TEST_F(DeviceWatcherTest, OnlyEvdevNodesAreRead) {
  FakeDevice legacyMouse(dir_.path(), "mouse0");
  FakeDevice noNumber(dir_.path(), "event");
  FakeDevice backup(dir_.path(), "event1.bak");
  std::ofstream(dir_.file("event8")) << "a regular file";
  mkdir(dir_.file("by-id").c_str(), 0755);
  start();
  FakeDevice later(dir_.path(), "mice");
  loop_.runOnce(50);
  loop_.runOnce(50);
  EXPECT_EQ(watcher_->openDevices(), 0u);
  for (FakeDevice* device : {&legacyMouse, &noNumber, &backup, &later}) {
    EXPECT_FALSE(device->attach(std::chrono::milliseconds(50))) << device->path() << " was opened";
  }
}

TEST(DeviceWatcherStartTest, AMissingDirectoryIsAnError) {
  EventLoop loop;
  EXPECT_THROW(DeviceWatcher(loop, "/nonexistent/input", [](const PressTally&) {}), std::system_error);
}

}  // namespace
}  // namespace corvantix::inputcounter
