#include "core/async/run_detached.h"
#include "core/errors/exceptions.h"
#include "core/logging/log.h"
#include "task_runner.h"
#include "virtual_clock.h"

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
