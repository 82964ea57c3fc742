// Who is answered, decided by a real bus and a stand-in logind (python3-
// dbusmock), with readers that are real processes of other users. The
// service runs in this process on its own thread (its clock is the test's);
// the readers are forked and switch to their uid before they connect.

#include "input_counter_service.h"
#include "listen_socket.h"
#include "support/fake_input.h"
#include "support/logind_bus.h"
#include "support/peer_process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace corvantix::inputcounter {
namespace {

using testing::FakeDevice;
using testing::keyStroke;
using testing::LogindBus;
using testing::PeerProcess;
using testing::TempDir;

constexpr uid_t kAlice = 1000;
constexpr uid_t kBob = 1001;
constexpr uid_t kNobody = 65534;

class LogindAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: the readers switch to other users";
    bus_ = std::make_unique<LogindBus>();
    bus_->addActiveSession("c1", kAlice, "alice");
    chmod(dir_.path().c_str(), 0755);
    mkdir(devices_.c_str(), 0755);
    keyboard_ = std::make_unique<FakeDevice>(devices_, "event0");

    ServiceOptions options;
    options.listenFd = bindSocket(socket_);
    options.deviceDirectory = devices_;
    options.busAddress = bus_->address();
    options.clock = [this] { return now_.load(); };
    service_ = std::make_unique<InputCounterService>(options);
    thread_ = std::thread([this] { service_->run(); });
    ASSERT_TRUE(keyboard_->attach());
  }

  void TearDown() override {
    if (service_) {
      service_->loop().stop();
      thread_.join();
    }
  }

  std::unique_ptr<PeerProcess> reader(uid_t uid) {
    auto peer = std::make_unique<PeerProcess>(uid, uid, socket_);
    EXPECT_EQ(peer->connectError(), 0) << "uid " << uid << " could not connect";
    return peer;
  }

  // Types `strokes` keys and waits until the service has counted them.
  void type(int strokes) {
    std::vector<input_event> events;
    for (int i = 0; i < strokes; ++i) {
      const auto stroke = keyStroke(KEY_A);
      events.insert(events.end(), stroke.begin(), stroke.end());
    }
    keyboard_->send(events);
    typed_ += static_cast<std::uint64_t>(strokes);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::uint64_t counted = 0;
    while (counted < typed_ && std::chrono::steady_clock::now() < deadline) {
      service_->loop().call([&] { counted = service_->book().total().keys; });
      if (counted < typed_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(counted, typed_);
  }

  void nextSecond() { ++now_; }

  TempDir dir_;
  std::string socket_ = dir_.file("counter.sock");
  std::string devices_ = dir_.file("input");
  std::unique_ptr<LogindBus> bus_;
  std::unique_ptr<FakeDevice> keyboard_;
  std::atomic<std::int64_t> now_{5000};
  std::uint64_t typed_ = 0;
  std::unique_ptr<InputCounterService> service_;
  std::thread thread_;
};

TEST_F(LogindAccessTest, OnlyTheActiveSessionsUserIsAnswered) {
  struct Case {
    const char* name;
    uid_t uid;
    std::uint16_t type;
  };
  const Case cases[] = {
      {"bob, not active", kBob, CORVANTIX_INPUT_COUNTER_REFUSED},
      {"root", 0, CORVANTIX_INPUT_COUNTER_REFUSED},
      {"nobody", kNobody, CORVANTIX_INPUT_COUNTER_REFUSED},
      {"alice, the active session's user", kAlice, CORVANTIX_INPUT_COUNTER_COUNTS},
  };
  std::vector<std::unique_ptr<PeerProcess>> peers;
  for (const Case& c : cases) {
    peers.push_back(reader(c.uid));
    EXPECT_EQ(peers.back()->reset().type, c.type) << c.name;  // answered or refused: surely connected
  }
  type(3);
  nextSecond();
  for (std::size_t i = 0; i < peers.size(); ++i) {
    const Case& c = cases[i];
    const auto reply = peers[i]->ask();
    EXPECT_EQ(reply.type, c.type) << c.name;
    if (c.type == CORVANTIX_INPUT_COUNTER_REFUSED) {
      EXPECT_EQ(reply.reason, static_cast<std::uint32_t>(CORVANTIX_INPUT_COUNTER_REFUSED_NOT_ACTIVE_USER)) << c.name;
    } else {
      EXPECT_EQ(reply.keys, 3u) << c.name;
      EXPECT_EQ(reply.buttons, 0u) << c.name;
      EXPECT_EQ(reply.status, 0u) << c.name;
    }
  }
}

TEST_F(LogindAccessTest, ASwitchOfSessionStopsTheAnswersAndKeepsEachUsersPressesFromTheOther) {
  auto alice = reader(kAlice);
  EXPECT_EQ(alice->ask().type, CORVANTIX_INPUT_COUNTER_COUNTS);
  nextSecond();
  type(2);
  nextSecond();
  EXPECT_EQ(alice->ask().keys, 2u);

  bus_->addActiveSession("c2", kBob, "bob");
  const auto refused = alice->ask();
  EXPECT_EQ(refused.type, CORVANTIX_INPUT_COUNTER_REFUSED);
  EXPECT_EQ(refused.reason, static_cast<std::uint32_t>(CORVANTIX_INPUT_COUNTER_REFUSED_NOT_ACTIVE_USER));
  auto bob = reader(kBob);
  EXPECT_EQ(bob->ask().type, CORVANTIX_INPUT_COUNTER_COUNTS);
  nextSecond();
  type(5);  // bob's
  nextSecond();
  EXPECT_EQ(bob->ask().keys, 5u);

  // Back to alice before her next ask: bob's presses are not hers.
  bus_->activate("c1");
  EXPECT_EQ(bob->ask().type, CORVANTIX_INPUT_COUNTER_REFUSED);
  nextSecond();
  type(1);  // alice's
  nextSecond();
  const auto reply = alice->ask();
  EXPECT_EQ(reply.type, CORVANTIX_INPUT_COUNTER_COUNTS);
  EXPECT_EQ(reply.keys, 1u);
  EXPECT_EQ(reply.status, static_cast<std::uint32_t>(CORVANTIX_INPUT_COUNTER_STATUS_RESTARTED));
}

TEST_F(LogindAccessTest, NoActiveSessionOrNoLogindMeansNoAnswer) {
  auto alice = reader(kAlice);
  bus_->activate("");
  auto reply = alice->ask();
  EXPECT_EQ(reply.type, CORVANTIX_INPUT_COUNTER_REFUSED);
  EXPECT_EQ(reply.reason, static_cast<std::uint32_t>(CORVANTIX_INPUT_COUNTER_REFUSED_NO_ACTIVE_SESSION));

  bus_->stopLogind();
  reply = alice->ask();
  EXPECT_EQ(reply.type, CORVANTIX_INPUT_COUNTER_REFUSED);
  EXPECT_EQ(reply.reason, static_cast<std::uint32_t>(CORVANTIX_INPUT_COUNTER_REFUSED_SESSION_UNKNOWN));

  bus_->startLogind();
  bus_->addActiveSession("c3", kAlice, "alice");
  EXPECT_EQ(alice->ask().type, CORVANTIX_INPUT_COUNTER_COUNTS);
}

}  // namespace
}  // namespace corvantix::inputcounter
