// The socket side with the seat's owner faked: what each reader is told, what
// ends a connection, and that no reader can make the service wait. The
// service runs on its own thread, as in the program; the readers are real
// connections of this process.

#include "counter_server.h"
#include "count_book.h"
#include "event_loop.h"
#include "listen_socket.h"
#include "support/fake_input.h"
#include "support/reader_connection.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace corvantix::inputcounter {
namespace {

using testing::LocalReader;
using testing::TempDir;

// Answers like logind: a little later than asked, with whatever the seat
// says at that moment.
class FakeSeat final : public ActiveSeat {
 public:
  SeatOwner owner() override {
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    std::lock_guard lock(mutex_);
    return owner_;
  }
  void set(SeatOwner owner) {
    std::lock_guard lock(mutex_);
    owner_ = owner;
  }

 private:
  std::mutex mutex_;
  SeatOwner owner_{SeatOwner::State::kUser, getuid()};
};

class CounterServerTest : public ::testing::Test {
 protected:
  CounterServerTest() {
    server_ = std::make_unique<CounterServer>(
        loop_, bindSocket(socketPath_), book_, seat_, [this] { return devicesReadable_.load(); },
        CounterServer::Limits{});
    thread_ = std::thread([this] { loop_.run(); });
  }
  ~CounterServerTest() override {
    loop_.stop();
    thread_.join();
  }

  void press(PressTally tally) {
    loop_.call([&] { book_.add(tally); });
  }
  void nextSecond() { ++now_; }

  TempDir dir_;
  std::string socketPath_ = dir_.file("counter.sock");
  std::atomic<std::int64_t> now_{1000};
  CountBook book_{[this] { return now_.load(); }};
  FakeSeat seat_;
  std::atomic<bool> devicesReadable_{true};
  EventLoop loop_;
  std::unique_ptr<CounterServer> server_;
  std::thread thread_;
};

TEST_F(CounterServerTest, EachConnectionIsAnsweredFromItsOwnBaseline) {
  LocalReader first(socketPath_);
  LocalReader second(socketPath_);
  ASSERT_TRUE(first.connected() && second.connected());
  first.ask();  // both are surely accepted before the presses
  second.ask();
  press({3, 1, 0});
  nextSecond();

  const auto reply = first.ask();
  EXPECT_EQ(reply.type, CORVANTIX_INPUT_COUNTER_COUNTS);
  EXPECT_EQ(reply.status, 0u);
  EXPECT_EQ(reply.keys, 3u);
  EXPECT_EQ(reply.buttons, 1u);
  EXPECT_EQ(first.ask().keys, 0u) << "asked again, nothing new";
  EXPECT_EQ(second.ask().keys, 3u) << "the first reader took nothing from the second";

  press({2, 0, 0});
  nextSecond();
  const auto reset = second.reset();
  EXPECT_EQ(reset.type, CORVANTIX_INPUT_COUNTER_COUNTS);
  EXPECT_EQ(reset.keys + reset.buttons, 0u);
  nextSecond();
  press({0, 5, 0});
  nextSecond();
  const auto afterReset = second.ask();
  EXPECT_EQ(afterReset.keys, 0u) << "the reset dropped the presses before it";
  EXPECT_EQ(afterReset.buttons, 5u);
  EXPECT_EQ(first.ask().keys, 2u);
}

TEST_F(CounterServerTest, AnswersOnlyWhileThePeerOwnsTheActiveSession) {
  struct Case {
    const char* name;
    SeatOwner owner;
    std::uint32_t reason;
  };
  const Case refusals[] = {
      {"another user is active",
       {SeatOwner::State::kUser, getuid() + 1},
       CORVANTIX_INPUT_COUNTER_REFUSED_NOT_ACTIVE_USER},
      {"no session is active", {SeatOwner::State::kNoSession, 0}, CORVANTIX_INPUT_COUNTER_REFUSED_NO_ACTIVE_SESSION},
      {"logind cannot be asked", {}, CORVANTIX_INPUT_COUNTER_REFUSED_SESSION_UNKNOWN},
  };
  LocalReader reader(socketPath_);
  ASSERT_TRUE(reader.connected());
  press({1, 1, 0});
  nextSecond();
  for (const Case& c : refusals) {
    seat_.set(c.owner);
    for (auto type : {CORVANTIX_INPUT_COUNTER_ASK, CORVANTIX_INPUT_COUNTER_RESET}) {
      const auto reply = reader.exchange(static_cast<std::uint16_t>(type));
      EXPECT_EQ(reply.type, CORVANTIX_INPUT_COUNTER_REFUSED) << c.name;
      EXPECT_EQ(reply.reason, c.reason) << c.name;
    }
  }
  // The refusals left the connection open and moved nothing: the presses
  // are all there for the first ask answered.
  seat_.set({SeatOwner::State::kUser, getuid()});
  const auto reply = reader.ask();
  EXPECT_EQ(reply.type, CORVANTIX_INPUT_COUNTER_COUNTS);
  EXPECT_EQ(reply.keys, 1u);
  EXPECT_EQ(reply.buttons, 1u);

  devicesReadable_ = false;
  EXPECT_EQ(reader.ask().status, static_cast<std::uint32_t>(CORVANTIX_INPUT_COUNTER_STATUS_NO_DEVICES));
}

TEST_F(CounterServerTest, AMalformedRequestIsRefusedAndItsConnectionClosed) {
  struct Case {
    const char* name;
    corvantix_input_counter_request request;
  };
  const Case cases[] = {
      {"wrong magic", {0x12345678, CORVANTIX_INPUT_COUNTER_VERSION, CORVANTIX_INPUT_COUNTER_ASK}},
      {"wrong version", {CORVANTIX_INPUT_COUNTER_MAGIC, 7, CORVANTIX_INPUT_COUNTER_ASK}},
      {"unknown type", {CORVANTIX_INPUT_COUNTER_MAGIC, CORVANTIX_INPUT_COUNTER_VERSION, 9}},
  };
  for (const Case& c : cases) {
    LocalReader reader(socketPath_);
    reader.send(std::as_bytes(std::span(&c.request, 1)));
    corvantix_input_counter_reply reply;
    ASSERT_TRUE(isOneWellFormedReply(reader.receive(), reply)) << c.name;
    EXPECT_EQ(reply.type, CORVANTIX_INPUT_COUNTER_REFUSED) << c.name;
    EXPECT_EQ(reply.reason, static_cast<std::uint32_t>(CORVANTIX_INPUT_COUNTER_REFUSED_BAD_REQUEST)) << c.name;
    const auto after = reader.receive();
    EXPECT_TRUE(after.closed && after.bytes.empty()) << c.name << ": the connection stayed open";
  }
}

TEST_F(CounterServerTest, RequestsCutIntoPiecesAreAnsweredAndHalfARequestIsNot) {
  LocalReader reader(socketPath_);
  const corvantix_input_counter_request ask{CORVANTIX_INPUT_COUNTER_MAGIC, CORVANTIX_INPUT_COUNTER_VERSION,
                                            CORVANTIX_INPUT_COUNTER_ASK};
  const auto bytes = std::as_bytes(std::span(&ask, 1));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    reader.send(bytes.subspan(i, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // each piece its own read
  }
  corvantix_input_counter_reply reply;
  ASSERT_TRUE(isOneWellFormedReply(reader.receive(), reply));
  EXPECT_EQ(reply.type, CORVANTIX_INPUT_COUNTER_COUNTS);

  {
    LocalReader quitter(socketPath_);
    quitter.send(bytes.first(5));
  }  // gone mid-request
  EXPECT_EQ(reader.ask().type, CORVANTIX_INPUT_COUNTER_COUNTS) << "the service went on";
}

TEST_F(CounterServerTest, ConnectionsBeyondTheLimitAreRefusedAsBusy) {
  const std::size_t limit = CounterServer::Limits{}.connections;
  std::vector<std::unique_ptr<LocalReader>> readers;
  for (std::size_t i = 0; i < limit; ++i) {
    readers.push_back(std::make_unique<LocalReader>(socketPath_));
    ASSERT_EQ(readers.back()->ask().type, CORVANTIX_INPUT_COUNTER_COUNTS) << "reader " << i;
  }
  LocalReader extra(socketPath_);
  corvantix_input_counter_reply reply;
  ASSERT_TRUE(isOneWellFormedReply(extra.receive(), reply));
  EXPECT_EQ(reply.type, CORVANTIX_INPUT_COUNTER_REFUSED);
  EXPECT_EQ(reply.reason, static_cast<std::uint32_t>(CORVANTIX_INPUT_COUNTER_REFUSED_BUSY));
  EXPECT_TRUE(extra.receive().closed);

  // One leaves; a newcomer gets in once the service has seen it go.
  readers.pop_back();
  bool answered = false;
  for (int attempt = 0; attempt < 100 && !answered; ++attempt) {
    LocalReader newcomer(socketPath_);
    newcomer.sendRequest(CORVANTIX_INPUT_COUNTER_ASK);
    answered = isOneWellFormedReply(newcomer.receive(), reply) && reply.type == CORVANTIX_INPUT_COUNTER_COUNTS;
    if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(answered);
}

TEST_F(CounterServerTest, AReaderThatReadsNoRepliesIsDroppedWithoutHoldingUpOthers) {
  LocalReader hoarder(socketPath_);
  LocalReader patient(socketPath_);
  const corvantix_input_counter_request ask{CORVANTIX_INPUT_COUNTER_MAGIC, CORVANTIX_INPUT_COUNTER_VERSION,
                                            CORVANTIX_INPUT_COUNTER_ASK};
  // Asks and never reads: its replies pile up until its socket is full.
  bool dropped = false;
  for (int i = 0; i < 1'000'000 && !dropped; ++i) {
    const ssize_t sent = ::send(hoarder.fd(), &ask, sizeof(ask), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0 && (errno == EPIPE || errno == ECONNRESET)) dropped = true;
    if (sent < 0 && errno == EAGAIN) {
      pollfd writable{hoarder.fd(), POLLOUT, 0};
      poll(&writable, 1, 100);
    }
  }
  EXPECT_TRUE(dropped) << "the service kept a reader that does not read";
  EXPECT_EQ(patient.ask().type, CORVANTIX_INPUT_COUNTER_COUNTS);
}

}  // namespace
}  // namespace corvantix::inputcounter
