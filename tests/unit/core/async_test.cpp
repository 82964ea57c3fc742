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
  QEventLoop run;
  QTimer::singleShot(4300, &run, &QEventLoop::quit);
  run.exec();

  ASSERT_GE(first.size(), 3u);
  ASSERT_GE(second.size(), 3u);
  ASSERT_GE(twoSeconds.size(), 1u);
  EXPECT_GE(first.front() - firstStart, 900);
  EXPECT_LE(first.front() - firstStart, 1950);
  EXPECT_GE(second.front() - secondStart, 900);
  EXPECT_LE(second.front() - secondStart, 1950);
  // Every firing of the later timers falls with one of the first's.
  const auto withFirst = [&](qint64 at) {
    return std::any_of(first.begin(), first.end(), [at](qint64 f) { return std::abs(f - at) < 50; });
  };
  for (qint64 at : second) EXPECT_TRUE(withFirst(at)) << at;
  for (qint64 at : twoSeconds) EXPECT_TRUE(withFirst(at)) << at;
  for (size_t i = 1; i < first.size(); ++i) EXPECT_NEAR(first[i] - first[i - 1], 1000, 60);
  // A cancelled timer fires no more.
  const size_t fired = second.size();
  b->cancel();
  QEventLoop after;
  QTimer::singleShot(1200, &after, &QEventLoop::quit);
  after.exec();
  EXPECT_EQ(second.size(), fired);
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
