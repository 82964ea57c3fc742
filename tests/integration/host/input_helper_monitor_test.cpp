// The tracker's side of the input helper: the monitor against a stand-in for
// corvantix-input-counter on a real Unix socket, whose replies the test
// scripts and sends from a thread of its own, each after a delay.
#include "linux/input_helper_monitor.h"
#include "input_event_counter_native.h"

#include <corvantix/input_counter_protocol.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace corvantix::host::linux_x11 {
namespace {

using namespace std::chrono_literals;

// One scripted answer to one request.
struct Step {
  enum Kind { Counts, Refused, Garbage, Silent, HangUp };
  Kind kind = Counts;
  std::chrono::milliseconds delay{20};
  std::uint64_t keys = 0;
  std::uint64_t buttons = 0;
  std::uint32_t status = 0;
  std::uint32_t reason = 0;
};

Step counts(std::uint64_t keys, std::uint64_t buttons, std::uint32_t status = 0) {
  return Step{Step::Counts, 20ms, keys, buttons, status, 0};
}
Step refused(std::uint32_t reason) { return Step{Step::Refused, 20ms, 0, 0, 0, reason}; }

class FakeCounterService {
 public:
  explicit FakeCounterService(std::string path) : path_(std::move(path)) {
    ::unlink(path_.c_str());  // the socket of an earlier stand-in
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path_.data(), path_.size());
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listener_, 4) != 0) {
      ADD_FAILURE() << "cannot listen on " << path_;
    }
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeCounterService() {
    stopping_ = true;
    thread_.join();
    if (client_ >= 0) ::close(client_);
    ::close(listener_);
  }

  // Answers the next requests in turn; once the script ends, no presses.
  void then(std::vector<Step> steps) {
    std::lock_guard guard(lock_);
    for (Step& step : steps) script_.push_back(step);
  }
  [[nodiscard]] std::vector<std::uint16_t> requests() {
    std::lock_guard guard(lock_);
    return requests_;
  }
  [[nodiscard]] int connections() const { return connections_; }

 private:
  void serve() {
    while (!stopping_) {
      pollfd watched[2] = {{listener_, POLLIN, 0}, {client_, POLLIN, 0}};
      if (::poll(watched, client_ >= 0 ? 2 : 1, 10) <= 0) continue;
      if ((watched[0].revents & POLLIN) != 0) {
        if (client_ >= 0) ::close(client_);  // the monitor keeps one connection
        client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        ++connections_;
        continue;
      }
      if (client_ >= 0 && watched[1].revents != 0) answer();
    }
  }

  void answer() {
    corvantix_input_counter_request request{};
    if (::recv(client_, &request, sizeof(request), MSG_WAITALL) != static_cast<ssize_t>(sizeof(request))) {
      ::close(client_);
      client_ = -1;
      return;
    }
    Step step = counts(0, 0);
    {
      std::lock_guard guard(lock_);
      requests_.push_back(request.type);
      if (!script_.empty()) {
        step = script_.front();
        script_.pop_front();
      }
    }
    std::this_thread::sleep_for(step.delay);
    corvantix_input_counter_reply reply{CORVANTIX_INPUT_COUNTER_MAGIC,
                                        CORVANTIX_INPUT_COUNTER_VERSION,
                                        CORVANTIX_INPUT_COUNTER_COUNTS,
                                        step.status,
                                        0,
                                        step.keys,
                                        step.buttons};
    switch (step.kind) {
      case Step::Counts:
        break;
      case Step::Refused:
        reply = {CORVANTIX_INPUT_COUNTER_MAGIC,
                 CORVANTIX_INPUT_COUNTER_VERSION,
                 CORVANTIX_INPUT_COUNTER_REFUSED,
                 0,
                 step.reason,
                 0,
                 0};
        break;
      case Step::Garbage:
        reply.magic = 0x21212121;
        break;
      case Step::Silent:
        return;
      case Step::HangUp:
        ::close(client_);
        client_ = -1;
        return;
    }
    // A reader that gave up waiting has closed its end: the reply goes nowhere.
    ::send(client_, &reply, sizeof(reply), MSG_NOSIGNAL);
  }

  std::string path_;
  int listener_ = -1;
  int client_ = -1;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::mutex lock_;
  std::deque<Step> script_;
  std::vector<std::uint16_t> requests_;
};

class InputHelperMonitorTest : public ::testing::Test {
 protected:
  [[nodiscard]] std::string socket() const { return dir.filePath(QStringLiteral("counter.sock")).toStdString(); }
  // The process's counter with the helper as its monitor, as the host sets
  // it up on a Wayland desktop.
  InputHelperMonitor* install(std::chrono::milliseconds retryAfter = 50ms) {
    auto monitor = std::make_unique<InputHelperMonitor>(
        socket(), [this](std::uint64_t keys, std::uint64_t buttons) { counter.countPresses(keys, buttons); },
        retryAfter);
    InputHelperMonitor* raw = monitor.get();
    counter.setMonitor(std::move(monitor));
    return raw;
  }
  using Counts = std::pair<std::int64_t, std::int64_t>;
  static Counts pair(const CounterPair& counts) { return {counts.keyboard, counts.mouse}; }

  QTemporaryDir dir;
  InputEventCounterNative counter;
};

TEST_F(InputHelperMonitorTest, EveryReadTakesThePressesSinceTheLastAskOverOneConnection) {
  FakeCounterService service(socket());
  service.then({counts(0, 0), counts(3, 1), counts(0, 0),
                counts(5, 2, CORVANTIX_INPUT_COUNTER_STATUS_EVENTS_LOST | CORVANTIX_INPUT_COUNTER_STATUS_RESTARTED)});
  InputHelperMonitor* helper = install();
  counter.start();
  EXPECT_TRUE(helper->countsNow());
  EXPECT_EQ(pair(counter.snapshotInterval()), (Counts{3, 1}));
  EXPECT_EQ(pair(counter.snapshotInterval()), (Counts{0, 0}));
  EXPECT_EQ(pair(counter.totals()), (Counts{8, 3})) << "presses that may be low are still counted";
  EXPECT_EQ(service.requests(), (std::vector<std::uint16_t>{CORVANTIX_INPUT_COUNTER_RESET, CORVANTIX_INPUT_COUNTER_ASK,
                                                            CORVANTIX_INPUT_COUNTER_ASK, CORVANTIX_INPUT_COUNTER_ASK}))
      << "the start sets the baseline; each read asks once";
  EXPECT_EQ(service.connections(), 1);

  // Stopped, nothing is asked; started again, the baseline is set anew.
  counter.stop();
  EXPECT_EQ(pair(counter.totals()), (Counts{8, 3}));
  EXPECT_EQ(service.requests().size(), 4U);
  service.then({counts(0, 0), counts(1, 0)});
  counter.start();
  EXPECT_EQ(pair(counter.snapshotInterval()), (Counts{6, 2})) << "the interval holds the presses read by totals too";
  EXPECT_EQ(service.requests().back(), CORVANTIX_INPUT_COUNTER_ASK);
  EXPECT_EQ(service.connections(), 2);
}

// What the service may say instead of counts: the presses are unknown then
// (never counted as none), and the monitor keeps the connection only where
// the service does.
TEST_F(InputHelperMonitorTest, AnAnswerWithoutCountsMakesThePressesUnknownUntilCountsComeAgain) {
  struct Case {
    const char* name;
    Step step;
    bool connectionKept;
  };
  Step slow = counts(9, 9);
  slow.delay = InputHelperMonitor::kPatience + 300ms;
  const Case cases[] = {
      {"another user's session has the seat", refused(CORVANTIX_INPUT_COUNTER_REFUSED_NOT_ACTIVE_USER), true},
      {"no session is active", refused(CORVANTIX_INPUT_COUNTER_REFUSED_NO_ACTIVE_SESSION), true},
      {"logind cannot be asked", refused(CORVANTIX_INPUT_COUNTER_REFUSED_SESSION_UNKNOWN), true},
      {"too many connections", refused(CORVANTIX_INPUT_COUNTER_REFUSED_BUSY), false},
      {"no keyboard or mouse", counts(4, 4, CORVANTIX_INPUT_COUNTER_STATUS_NO_DEVICES), true},
      {"a reply out of protocol", Step{Step::Garbage}, false},
      {"the service ends the connection", Step{Step::HangUp}, false},
      {"the service answers too late", slow, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCounterService service(socket());
    service.then({counts(0, 0), counts(2, 1), c.step});
    InputHelperMonitor* helper = install();
    counter.resetAll();
    counter.start();
    EXPECT_EQ(pair(counter.snapshotInterval()), (Counts{2, 1}));
    EXPECT_TRUE(helper->countsNow());

    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(pair(counter.snapshotInterval()), (Counts{0, 0}));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s) << "a read never waits long for the service";
    EXPECT_FALSE(helper->countsNow()) << "the presses of that second are unknown";

    if (c.connectionKept) {
      service.then({counts(6, 0)});
      EXPECT_EQ(pair(counter.snapshotInterval()), (Counts{6, 0}));
      EXPECT_TRUE(helper->countsNow());
      EXPECT_EQ(service.connections(), 1);
    } else {
      // Not asked again at once: a failing service would hold up every read.
      EXPECT_EQ(pair(counter.snapshotInterval()), (Counts{0, 0}));
      EXPECT_EQ(service.connections(), 1);
      std::this_thread::sleep_for(c.step.delay + 100ms);
      // A new connection counts from its start: the first read after it
      // takes what the service gives that connection.
      service.then({counts(7, 3)});
      EXPECT_EQ(pair(counter.snapshotInterval()), (Counts{7, 3}));
      EXPECT_EQ(service.connections(), 2);
      EXPECT_TRUE(helper->countsNow());
    }
    counter.setMonitor(nullptr);
  }
}

// Asked before tracking starts (the Permissions tab, at start): installed is
// a socket that listens; counting for this user is what the service answers
// then, and asking takes nobody's presses.
TEST_F(InputHelperMonitorTest, BeforeTrackingTheHelperIsAskedWhetherItCountsForThisUser) {
  EXPECT_FALSE(InputHelperMonitor::reachable(socket())) << "not installed";
  InputHelperMonitor* helper = install();
  EXPECT_FALSE(helper->countsNow());
  {
    FakeCounterService service(socket());
    EXPECT_TRUE(InputHelperMonitor::reachable(socket())) << "its socket listens";
    service.then({refused(CORVANTIX_INPUT_COUNTER_REFUSED_NOT_ACTIVE_USER)});
    EXPECT_FALSE(helper->countsNow()) << "another user's session has the seat";
  }
  FakeCounterService service(socket());
  service.then({counts(0, 0, CORVANTIX_INPUT_COUNTER_STATUS_NO_DEVICES), counts(0, 0)});
  EXPECT_FALSE(helper->countsNow()) << "no device yet";
  EXPECT_TRUE(helper->countsNow()) << "a keyboard came";
  EXPECT_EQ(service.requests(), (std::vector<std::uint16_t>(2, CORVANTIX_INPUT_COUNTER_RESET)));
}

}  // namespace
}  // namespace corvantix::host::linux_x11
