#include "core/async/run_detached.h"
#include "core/errors/exceptions.h"
#include "core/logging/log.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using std::chrono::seconds;
using testing::TaskProbe;
using testing::VirtualClock;

QCoro::Task<> waitThenMaybeFail(Scheduler& scheduler, std::chrono::seconds wait, bool fail) {
  co_await scheduler.delay(wait);
  if (fail) throw AppException(QStringLiteral("broken"));
}

TEST(WithTimeoutTest, CompletesFailsOrTimesOut) {
  struct Case {
    int taskSeconds;
    bool taskFails;
    int expectDoneAt;
    const char* expectError;  // nullptr: completes
  };
  const std::vector<Case> cases = {
      {2, false, 2, nullptr},
      {2, true, 2, "broken"},
      {60, false, 5, "Timed out after 5000 ms"},
      {0, false, 0, nullptr},
  };
  for (const auto& c : cases) {
    VirtualClock clock;
    TaskProbe<void> probe(
        withTimeout(clock, seconds(5), waitThenMaybeFail(clock, seconds(c.taskSeconds), c.taskFails)));
    if (c.expectDoneAt > 0) {
      clock.advance(seconds(c.expectDoneAt) - std::chrono::milliseconds(1));
      EXPECT_FALSE(probe.done()) << c.taskSeconds;
      clock.advance(std::chrono::milliseconds(1));
    } else {
      clock.advance(std::chrono::milliseconds(0));  // a zero delay still waits for the loop
    }
    ASSERT_TRUE(probe.done()) << c.taskSeconds;
    if (c.expectError == nullptr) {
      EXPECT_FALSE(probe.failed());
    } else {
      try {
        probe.rethrow();
        ADD_FAILURE() << "expected " << c.expectError;
      } catch (const AppException& e) {
        EXPECT_STREQ(e.what(), c.expectError);
      }
    }
    clock.advance(seconds(120));  // the abandoned task may still finish: nothing breaks
  }
}

QStringList g_messages;
void captureMessages(QtMsgType, const QMessageLogContext& context, const QString& message) {
  g_messages << QString::fromUtf8(context.category) + QLatin1String(": ") + message;
}

// Whole-second periodic timers started at different moments fire together,
// on the whole seconds of the monotonic clock, so that they wake the
// program once; the first firing comes no sooner than a period less 100 ms,
// and before the whole second after that.
TEST(QtSchedulerTest, WholeSecondTimersFireTogetherOnTheWholeSecond) {
  using namespace std::chrono;
  QtScheduler scheduler;
  const auto nowMs = [] { return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count(); };
  std::vector<qint64> first, second, twoSeconds;
  const qint64 firstStart = nowMs();
  TimerPtr a = scheduler.periodic(seconds(1), [&] { first.push_back(nowMs()); });
  QEventLoop settle;
  QTimer::singleShot(370, &settle, &QEventLoop::quit);
  settle.exec();
  const qint64 secondStart = nowMs();
  TimerPtr b = scheduler.periodic(seconds(1), [&] { second.push_back(nowMs()); });
  TimerPtr c = scheduler.periodic(seconds(2), [&] { twoSeconds.push_back(nowMs()); });
  // The program is held up over the later timers' first whole second, as a
  // loaded machine does: all three wake late there, and come back to the
  // whole seconds together.
  const qint64 stalledAt = (secondStart + 1000 + 500) / 1000 * 1000;
  QTimer::singleShot(milliseconds(stalledAt - 50 - secondStart), [&] {
    while (nowMs() < stalledAt + 200) {
    }
  });
  QEventLoop run;
  QTimer::singleShot(6000, &run, &QEventLoop::quit);
  run.exec();

  ASSERT_GE(first.size(), 5u);
  ASSERT_GE(second.size(), 4u);
  ASSERT_GE(twoSeconds.size(), 2u);
  EXPECT_GE(first.front() - firstStart, 900);
  EXPECT_LE(first.front() - firstStart, 2050);
  EXPECT_GE(second.front() - secondStart, 900);
  EXPECT_LE(second.front() - secondStart, 2050);
  // Before the late wake and once they are back, every firing falls just
  // after a whole second, the later timers' with one of the first's (they
  // started 370 ms after it: apart, they would be hundreds of milliseconds
  // off). The margins leave room for a loaded machine.
  const auto settled = [&](qint64 at) { return at < stalledAt - 100 || at > stalledAt + 1900; };
  const auto withFirst = [&](qint64 at) {
    return std::any_of(first.begin(), first.end(), [at](qint64 f) { return std::abs(f - at) < 100; });
  };
  int checked = 0;
  for (const std::vector<qint64>* fired : {&first, &second, &twoSeconds}) {
    for (qint64 at : *fired) {
      if (!settled(at)) continue;
      ++checked;
      EXPECT_LT(at % 1000, 150) << at - stalledAt << " ms after the late wake";
      EXPECT_TRUE(withFirst(at)) << at - stalledAt << " ms after the late wake";
    }
  }
  EXPECT_GE(checked, 5);
  // No tick lost to the late wake, none too close for the tick gate.
  for (size_t i = 1; i < first.size(); ++i) {
    EXPECT_GE(first[i] - first[i - 1], 850);
    EXPECT_LE(first[i] - first[i - 1], 1400);
  }
  // A cancelled timer fires no more.
  const size_t fired = second.size();
  b->cancel();
  QEventLoop after;
  QTimer::singleShot(1200, &after, &QEventLoop::quit);
  after.exec();
  EXPECT_EQ(second.size(), fired);
}

TEST(QtSchedulerTest, TheTicksOfOneWakeRunInTheOrderStartedAndMayStopEachOther) {
  using namespace std::chrono;
  QtScheduler scheduler;
  QStringList ran;
  TimerPtr a, b, c, d;
  int beats = 0;
  a = scheduler.periodic(seconds(1), [&] {
    ran << QStringLiteral("a");
    if (++beats == 2) c.reset();  // before its turn in this same wake
  });
  b = scheduler.periodic(seconds(1), [&] {
    ran << QStringLiteral("b");
    if (beats == 2) b.reset();  // from inside its own tick
  });
  c = scheduler.periodic(seconds(1), [&] { ran << QStringLiteral("c"); });
  d = scheduler.periodic(seconds(1), [&] { ran << QStringLiteral("d"); });
  QEventLoop run;
  QTimer::singleShot(4000, &run, &QEventLoop::quit);  // three wakes at least
  run.exec();
  ASSERT_GE(ran.size(), 9);
  EXPECT_EQ(ran.mid(0, 6).join(' '), QStringLiteral("a b c d a b"));
  EXPECT_EQ(ran.mid(6, 3).join(' '), QStringLiteral("d a d"));
  EXPECT_FALSE(c && c->isActive());
  EXPECT_TRUE(a->isActive());
}

TEST(QtSchedulerTest, ALoneTimerMayEndItselfAndALaterOneStillTicks) {
  using namespace std::chrono;
  QtScheduler scheduler;
  // The only whole-second timer drops itself from its own tick (a countdown
  // that reaches zero): the heartbeat behind it goes with it.
  int lone = 0;
  TimerPtr countdown = scheduler.periodic(seconds(1), [&] {
    ++lone;
    countdown.reset();
  });
  QEventLoop first;
  QTimer::singleShot(2100, &first, &QEventLoop::quit);
  first.exec();
  EXPECT_EQ(lone, 1);
  EXPECT_EQ(countdown, nullptr);

  int later = 0;
  TimerPtr next = scheduler.periodic(seconds(1), [&] { ++later; });
  QEventLoop second;
  QTimer::singleShot(2100, &second, &QEventLoop::quit);
  second.exec();
  EXPECT_GE(later, 1);
}

TEST(RunDetachedTest, LogsFailuresUnderTheGivenCategory) {
  VirtualClock clock;
  g_messages.clear();
  const auto previous = qInstallMessageHandler(captureMessages);
  runDetached(waitThenMaybeFail(clock, seconds(1), true), lcScreenshot(), QStringLiteral("capture"));
  EXPECT_TRUE(g_messages.isEmpty());
  clock.advance(seconds(1));
  qInstallMessageHandler(previous);
  ASSERT_EQ(g_messages.size(), 1);
  EXPECT_EQ(g_messages.front(), QStringLiteral("Screenshot: capture failed: broken"));
}

TEST(LogBlockTest, FramesLinesWithTheRule) {
  const QString rule(51, QChar(0x2500));
  EXPECT_EQ(logRule(), rule);
  EXPECT_EQ(framedBlock(QStringLiteral("📤 SCREENSHOT UPLOAD"), {QStringLiteral("a"), QStringLiteral("b")}),
            QLatin1Char('\n') + rule + QStringLiteral("\n📤 SCREENSHOT UPLOAD\na\nb\n") + rule);
}

}  // namespace
}  // namespace corvantix
