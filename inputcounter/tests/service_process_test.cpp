// The installed program itself, started the way systemd starts it (an
// unprivileged user with the input group as a supplementary group, the
// socket passed by socket activation) or by hand (--socket), against a
// private bus with a stand-in logind and a directory of fake devices.

#include "support/service_process.h"
#include "listen_socket.h"
#include "support/fake_input.h"
#include "support/logind_bus.h"
#include "support/peer_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace corvantix::inputcounter {
namespace {

using testing::FakeDevice;
using testing::LogindBus;
using testing::PeerProcess;
using testing::TempDir;

constexpr uid_t kAlice = 1000;
constexpr uid_t kBob = 1001;
constexpr uid_t kServiceUser = 65534;
constexpr gid_t kInputGroup = 4242;  // stands in for the `input` group

using testing::RunAs;
using testing::ServiceProcess;

TEST(ServiceProcessTest, RefusesToRunAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  TempDir dir;
  ServiceProcess service({"--socket", dir.file("counter.sock"), "--device-dir", dir.path()}, {}, -1, std::nullopt,
                         dir.file("service.log"));
  EXPECT_EQ(service.wait(std::chrono::seconds(10)), std::optional<int>(1));
  EXPECT_NE(service.log().find("refusing to run as root"), std::string::npos) << service.log();
  EXPECT_FALSE(std::filesystem::exists(dir.file("counter.sock"))) << "it listened before refusing";
}

class ServiceProcessStartTest : public ::testing::TestWithParam<bool> {};

// Ten thousand events of a keyboard and a mouse, as one device writes them.
std::vector<input_event> burst(std::uint64_t& keys, std::uint64_t& buttons) {
  using testing::press;
  using testing::release;
  using testing::report;
  std::vector<input_event> events;
  for (int i = 0; i < 2'500; ++i) {
    const std::uint16_t code = i % 5 == 4 ? BTN_LEFT : KEY_A + i % 20;
    for (const auto& event : {press(code), report(), release(code), report()}) events.push_back(event);
    (code == BTN_LEFT ? buttons : keys) += 1;
  }
  return events;
}

TEST_P(ServiceProcessStartTest, CountsForTheActiveUserOnlyAsAnUnprivilegedUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the service and the readers run as other users";
  const bool socketActivated = GetParam();
  LogindBus bus;
  bus.addActiveSession("c1", kAlice, "alice");
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  const std::string devices = dir.file("input");
  mkdir(devices.c_str(), 0755);
  // As the kernel makes the node: root's alone, until udev hands it to the group.
  FakeDevice keyboard(devices, "event3", 0600);

  std::string socketPath;
  int listenFd = -1;
  std::vector<std::string> arguments{"--device-dir", devices};
  if (socketActivated) {
    socketPath = dir.file("counter.sock");
    listenFd = bindSocket(socketPath);
  } else {
    const std::string run = dir.file("run");
    mkdir(run.c_str(), 0755);
    chown(run.c_str(), kServiceUser, kServiceUser);
    socketPath = run + "/counter.sock";
    arguments.insert(arguments.end(), {"--socket", socketPath});
  }
  ServiceProcess service(arguments, {"DBUS_SYSTEM_BUS_ADDRESS=" + bus.address()}, listenFd,
                         RunAs{kServiceUser, kServiceUser, kInputGroup}, dir.file("service.log"));
  if (listenFd >= 0) close(listenFd);

  std::unique_ptr<PeerProcess> alice;
  for (int attempt = 0; attempt < 500; ++attempt) {
    alice = std::make_unique<PeerProcess>(kAlice, kAlice, socketPath);
    if (alice->connectError() == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(alice->connectError(), 0) << service.log();
  ASSERT_EQ(alice->reset().type, CORVANTIX_INPUT_COUNTER_COUNTS) << service.log();

  EXPECT_FALSE(keyboard.attach(std::chrono::milliseconds(300))) << "it read a node its user may not read";
  chown(keyboard.path().c_str(), 0, kInputGroup);
  chmod(keyboard.path().c_str(), 0660);
  ASSERT_TRUE(keyboard.attach()) << "the node was not opened once the group could read it\n" << service.log();
  std::uint64_t keys = 0;
  std::uint64_t buttons = 0;
  keyboard.send(burst(keys, buttons), 4096);
  keyboard.detach();

  // Until the device's end is seen (everything was read), then one second
  // more for the last presses to be told.
  std::uint64_t gotKeys = 0;
  std::uint64_t gotButtons = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    const auto reply = alice->ask();
    ASSERT_EQ(reply.type, CORVANTIX_INPUT_COUNTER_COUNTS);
    gotKeys += reply.keys;
    gotButtons += reply.buttons;
    ended = (reply.status & CORVANTIX_INPUT_COUNTER_STATUS_NO_DEVICES) != 0;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(ended) << service.log();
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  // The last reply as it is on the wire, read at the documented offsets
  // rather than through the struct: 32 bytes, and only these fields.
  alice->sendRequest(CORVANTIX_INPUT_COUNTER_ASK);
  const auto wire = alice->receive();
  ASSERT_EQ(wire.bytes.size(), 32u);
  EXPECT_FALSE(wire.morePending);
  auto field = [&wire]<typename T>(std::size_t offset, T) {
    T value;
    std::memcpy(&value, wire.bytes.data() + offset, sizeof(value));
    return value;
  };
  if constexpr (std::endian::native == std::endian::little) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wire.bytes.data()), 4), "CXIC");
  }
  EXPECT_EQ(field(0, std::uint32_t{}), CORVANTIX_INPUT_COUNTER_MAGIC);
  EXPECT_EQ(field(4, std::uint16_t{}), CORVANTIX_INPUT_COUNTER_VERSION);
  EXPECT_EQ(field(6, std::uint16_t{}), CORVANTIX_INPUT_COUNTER_COUNTS);
  EXPECT_EQ(field(8, std::uint32_t{}), static_cast<std::uint32_t>(CORVANTIX_INPUT_COUNTER_STATUS_NO_DEVICES));
  EXPECT_EQ(field(12, std::uint32_t{}), 0u) << "a reason in a COUNTS reply";
  gotKeys += field(16, std::uint64_t{});
  gotButtons += field(24, std::uint64_t{});
  EXPECT_EQ(gotKeys, keys);
  EXPECT_EQ(gotButtons, buttons);

  PeerProcess bob(kBob, kBob, socketPath);
  const auto refused = bob.ask();
  EXPECT_EQ(refused.type, CORVANTIX_INPUT_COUNTER_REFUSED);
  EXPECT_EQ(refused.reason, static_cast<std::uint32_t>(CORVANTIX_INPUT_COUNTER_REFUSED_NOT_ACTIVE_USER));

  EXPECT_EQ(service.terminate(), std::optional<int>(0)) << service.log();
  if (!socketActivated) {
    EXPECT_FALSE(std::filesystem::exists(socketPath)) << "its socket was left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(Started, ServiceProcessStartTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BySocketActivation" : "ByHandWithItsOwnSocket";
                         });

}  // namespace
}  // namespace corvantix::inputcounter
