// A whole working day through the real tracking engine, on virtual time,
// with a real SQLite file and a simulated user.
#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "core/settings/testing_server_flag.h"
#include "tracking_rig.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

ForegroundWindowInfo window(const char* process, const char* title, std::optional<QString> url = {}) {
  return {QString::fromLatin1(process), QString::fromLatin1(title), std::nullopt, std::move(url)};
}

class WorkingDay {
 public:
  explicit WorkingDay(testing::TrackingRig& rig) : rig_(rig) {}

  // One second of virtual time, with the user doing `act` first; every
  // fourth minute of running time a screenshot reports a batch.
  void second(const std::function<void()>& act = {}) {
    rig_.clock.advance(std::chrono::milliseconds(500));
    if (act) act();
    const auto mode = rig_.orchestrator.activityCountMode();
    const bool running =
        rig_.orchestrator.currentSession() && rig_.orchestrator.currentSession()->status == SessionStatus::running;
    if (rig_.orchestrator.currentSession()) {
      if (mode == ActivityCountMode::forceActive || mode == ActivityCountMode::forceIdle || running) ++expectedTracked;
    }
    if (running) ++runningSeconds;
    rig_.clock.advance(std::chrono::milliseconds(500));
    if (running && runningSeconds % 240 == 0) {
      runDetached(rig_.orchestrator.flushActivityBatch(), lcActivity(), QStringLiteral("screenshot batch"));
    }
  }
  void seconds_(qint64 n, const std::function<void()>& act = {}) {
    for (qint64 i = 0; i < n; ++i) second(act);
  }
  void typing(std::chrono::seconds d, const char* process, const char* title) {
    rig_.desktop.setWindow(window(process, title));
    seconds_(d.count(), [this] { rig_.desktop.type(3); });
  }
  void browsing(std::chrono::seconds d, const char* site) {
    rig_.desktop.setWindow(window("firefox", "Browser", QStringLiteral("https://") + site + "/page"));
    qint64 i = 0;
    seconds_(d.count(), [this, &i] {
      if (++i % 3 == 0) rig_.desktop.click();
    });
  }

  qint64 expectedTracked = 0;
  qint64 runningSeconds = 0;

 private:
  testing::TrackingRig& rig_;
};

TEST(WorkingDayTest, EightHoursKeepEveryInvariant) {
  setTestingServerFlag(false);
  testing::TrackingRig rig(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
  int idleNotices = 0;
  QObject::connect(&rig.orchestrator, &TrackingOrchestrator::idleThresholdReached, [&] { ++idleNotices; });
  QElapsedTimer realTime;
  realTime.start();

  rig.desktop.setWindow(window("code", "main.cpp"));
  rig.await(rig.orchestrator.initialize());
  rig.await(rig.orchestrator.startSession("work"));
  WorkingDay day(rig);

  day.typing(minutes(50), "code", "main.cpp");
  day.browsing(minutes(10), "docs.example.org");
  day.browsing(minutes(10), "www.example.com");
  day.typing(minutes(20), "gedit", "notes.txt");

  // A coffee break.
  rig.await(rig.orchestrator.pauseSession());
  day.seconds_(minutes(15).count());
  rig.await(rig.orchestrator.resumeSession());
  day.typing(minutes(45), "code", "engine.cpp");

  // Six idle minutes answered "away": the prompt opens at 300 s, counts as
  // active while open, the away answer turns the rest into idle time.
  day.seconds_(300);
  ASSERT_EQ(idleNotices, 1);
  rig.orchestrator.setActivityCountMode(ActivityCountMode::forceActive);
  day.seconds_(30);
  rig.orchestrator.setActivityCountMode(ActivityCountMode::forceIdle);
  rig.await(rig.orchestrator.confirmWasAwayDeductBuffer());
  rig.await(rig.orchestrator.flushActivityBatch());
  day.seconds_(30);
  rig.desktop.type();
  rig.orchestrator.setActivityCountMode(ActivityCountMode::automatic);
  rig.await(rig.orchestrator.resumeAfterIdle());
  day.typing(minutes(40), "code", "engine.cpp");

  // An idle stretch answered "working" while clocked in.
  day.seconds_(300);
  ASSERT_EQ(idleNotices, 2);
  rig.orchestrator.setActivityCountMode(ActivityCountMode::forceActive);
  day.seconds_(20);
  rig.orchestrator.setActivityCountMode(ActivityCountMode::automatic);
  rig.await(rig.orchestrator.resumeAfterIdle());

  // A 30-minute call with no input at all.
  rig.desktop.setWindow(window("zoom", "Weekly sync"));
  rig.desktop.setMicrophone(true);
  day.seconds_(minutes(30).count());
  rig.desktop.setMicrophone(false);
  day.typing(minutes(60), "code", "review");

  // The screen is locked over lunch.
  rig.desktop.lockScreen();
  day.seconds_(1);
  ASSERT_EQ(rig.orchestrator.currentSession()->status, SessionStatus::paused);
  day.seconds_(minutes(40).count() - 1);
  rig.desktop.type();
  rig.await(rig.orchestrator.resumeSession());

  for (int block = 0; block < 6; ++block) {
    day.typing(minutes(15), block % 2 ? "slack" : "code", "chat");
    day.browsing(minutes(7), block % 3 ? "wiki.example.net" : "meet.example.org");
  }
  day.typing(minutes(12), "code", "wrap-up");
  rig.await(rig.orchestrator.stopSession(/*isClockOut=*/true));
  EXPECT_EQ(idleNotices, 2) << "the meeting and the lock raised no idle prompt";

  // Every tracked second was counted once.
  const qint64 active = rig.orchestrator.trackedActiveSeconds();
  const qint64 idle = rig.orchestrator.trackedIdleSeconds();
  EXPECT_EQ(active + idle, day.expectedTracked);
  EXPECT_EQ(idle, 30);

  // The batches add up to the orchestrator's counters.
  qint64 batchActive = 0, batchIdle = 0, batchMeeting = 0;
  QDateTime previousEnd;
  for (const auto& batch : rig.uploads.sent) {
    batchActive += batch.activeSeconds;
    batchIdle += batch.idleSeconds;
    batchMeeting += batch.meetingSeconds;
    EXPECT_EQ(batch.trackedSeconds, batch.activeSeconds + batch.idleSeconds);
    EXPECT_LE(batch.mouseSeconds, batch.trackedSeconds);
    EXPECT_LE(batch.intervalStart, batch.intervalEnd);
    if (previousEnd.isValid()) {
      EXPECT_EQ(batch.intervalStart, previousEnd) << "batches tile the day";
    }
    previousEnd = batch.intervalEnd;
  }
  EXPECT_EQ(batchActive, active);
  EXPECT_EQ(batchIdle, idle);
  EXPECT_EQ(batchMeeting, rig.orchestrator.trackedMeetingSeconds());
  EXPECT_GE(rig.uploads.sent.size(), 60u);

  // Usage rows cover the running time without overlapping.
  const auto usage = rig.rows("SELECT start_time, end_time, duration_seconds FROM app_usage ORDER BY start_time");
  qint64 usageSeconds = 0;
  QString lastEnd;
  for (const auto& row : usage) {
    EXPECT_GE(row.value("start_time").toString(), lastEnd);
    lastEnd = row.value("end_time").toString();
    usageSeconds += row.value("duration_seconds").toLongLong();
  }
  EXPECT_LE(usageSeconds, day.runningSeconds);
  EXPECT_GE(usageSeconds, day.runningSeconds - 10);

  // Timeline minutes never hold more than a minute.
  const auto minutesRows = rig.rows("SELECT MAX(active_seconds) AS m, SUM(active_seconds) AS s FROM timeline_minutes");
  EXPECT_LE(minutesRows.front().value("m").toInt(), 60);
  EXPECT_LE(minutesRows.front().value("s").toLongLong(), day.runningSeconds);

  // The chunks add up to the day total the engine reports.
  const auto chunks =
      rig.rows("SELECT SUM(duration_seconds) AS s, COUNT(*) AS n FROM time_logs WHERE end_time IS NOT NULL");
  EXPECT_EQ(chunks.front().value("s").toLongLong(), rig.timer.todayTotalSeconds());
  EXPECT_EQ(rig.timer.todayTotalSeconds(), day.runningSeconds - 300) << "the away answer took 300 s back";
  EXPECT_EQ(rig.rows("SELECT * FROM time_logs WHERE end_time IS NULL").size(), 0u);

  EXPECT_LT(realTime.elapsed(), 60000) << "a simulated day must stay quick to run";
}

}  // namespace
}  // namespace corvantix
