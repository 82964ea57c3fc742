// The user's own account of their day, made from what the real engine wrote
// to a real SQLite file over a scripted day on virtual time.
#include "domain/services/my_day.h"
#include "core/settings/testing_server_flag.h"
#include "data/datasources/local/activity_batch_dao.h"
#include "data/datasources/local/screenshot_dao.h"
#include "data/datasources/local/task_dao.h"
#include "data/datasources/local/upload_record_dao.h"
#include "data/repositories/task_repository_impl.h"
#include "presentation/blocs/timer_bloc.h"
#include "tracking_rig.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

const IdlePromptWords kWords{QStringLiteral("Working"), QStringLiteral("Not working"), QStringLiteral("5 minutes"),
                             QStringLiteral("5 min")};

class MyDayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setTestingServerFlag(false);
    rig.desktop.setWindow(ForegroundWindowInfo{"code", "main.cpp", std::nullopt, std::nullopt});
    rig.await(rig.orchestrator.initialize());
    rig.await(tasks.createTask("Work"));
    bloc = std::make_unique<TimerBloc>(TimerBlocDependencies{rig.orchestrator, tasks, rig.timer, rig.timeline,
                                                             [] { return AttendanceStatus::working; }, [] {}, rig.clock,
                                                             rig.clock});
  }
  void typing(seconds d) {
    rig.run(d, [this] { rig.desktop.type(2); });
  }
  // The day so far, as the view explains it.
  std::vector<DayStretch> explained() {
    DayRecords records;
    records.until = rig.clock.now();
    records.from = QDateTime(records.until.date(), QTime(0, 0));
    records.events =
        testing::runToCompletion(rig.sessionEventDao.eventsBetween(records.from, records.until.addSecs(1)));
    records.batches = rig.uploads.sent;
    return explainDay(records, kWords);
  }

  testing::TrackingRig rig{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
  TaskDao taskDao{*rig.db.manager};
  TaskRepositoryImpl tasks{taskDao, defaultUuidGenerator(), rig.clock};
  std::unique_ptr<TimerBloc> bloc;
};

// Work, an idle prompt answered each way (and one left to expire), a
// meeting, a break, a lock and the end of the day: each stretch of its own
// kind, with the sentence that says why it counted as it did.
TEST_F(MyDayTest, AScriptedDayIsToldStretchByStretch) {
  rig.desktop.type();
  bloc->add(TimerToggleRequested{});
  ASSERT_EQ(bloc->state().status, TimerStatus::running);
  typing(minutes(20));
  rig.run(minutes(5));  // no input: the prompt
  ASSERT_TRUE(bloc->state().showIdleDialog);
  rig.run(seconds(5));
  bloc->add(IdlePromptYesWorking{});
  typing(minutes(10));
  rig.run(minutes(5));
  ASSERT_TRUE(bloc->state().showIdleDialog);
  rig.run(seconds(20));
  bloc->add(IdlePromptNoAway{});
  rig.run(minutes(10));
  typing(seconds(3));  // back: input resumes the session
  ASSERT_EQ(bloc->state().status, TimerStatus::running);
  rig.desktop.setMicrophone(true, {QStringLiteral("zoom")});
  rig.run(minutes(10));  // a call without typing is still work
  rig.desktop.setMicrophone(false);
  typing(minutes(2));
  rig.await(rig.orchestrator.flushActivityBatch());
  rig.await(rig.orchestrator.pauseSession());
  rig.run(minutes(15));
  rig.await(rig.orchestrator.resumeSession());
  typing(minutes(5));
  rig.desktop.lockScreen();
  rig.run(minutes(10));
  rig.await(rig.orchestrator.resumeSession());
  typing(minutes(5));
  rig.run(minutes(5));
  ASSERT_TRUE(bloc->state().showIdleDialog);
  rig.run(minutes(2));  // the countdown runs out
  ASSERT_TRUE(bloc->state().isIdleAway);
  rig.await(rig.orchestrator.stopSession(true));
  rig.run(minutes(10));

  struct Expected {
    StretchKind kind;
    const char* sentence;  // the whole sentence, or where it starts
  };
  const Expected expected[] = {
      {StretchKind::notClockedIn, "You were not clocked in: nothing was tracked."},
      {StretchKind::working, ""},
      {StretchKind::idle,
       "No key or click for 5 minutes; you answered \u201CWorking\u201D at 09:25, so 5 min before the prompt counted "
       "as work."},
      {StretchKind::working, ""},
      {StretchKind::idle,
       "No key or click for 5 minutes; you answered \u201CNot working\u201D at 09:40, so 5 min before the "
       "prompt and all of this time did not count."},
      {StretchKind::working, ""},
      {StretchKind::onBreak, "You took a break, which does not count as work."},
      {StretchKind::working, ""},
      {StretchKind::locked,
       "The screen was locked or the computer asleep: the timer paused, and this time did not count."},
      {StretchKind::working, ""},
      {StretchKind::idle,
       "No key or click for 5 minutes and the prompt had no answer by 10:43, so 5 min before the prompt and "
       "all of this time did not count."},
      {StretchKind::notClockedIn, "You were not clocked in: nothing was tracked."},
  };
  const std::vector<DayStretch> stretches = explained();
  ASSERT_EQ(stretches.size(), std::size(expected));
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stretches[i].kind, expected[i].kind);
    EXPECT_TRUE(stretches[i].sentence.startsWith(QString::fromUtf8(expected[i].sentence)))
        << stretches[i].sentence.toStdString();
    if (i > 0) EXPECT_EQ(stretches[i].start, stretches[i - 1].end) << "no gap, no overlap";
    // Paused, nothing is counted; the minute a pause ends in is the work's
    // after it. (The seconds of an open idle prompt are counted, as sent.)
    if (stretches[i].kind != StretchKind::working && stretches[i].kind != StretchKind::idle) {
      EXPECT_EQ(stretches[i].activeSeconds + stretches[i].keys, 0);
    }
  }
  EXPECT_EQ(stretches.front().start, QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
  EXPECT_EQ(stretches.back().end, rig.clock.now());

  // The first stretch of work: its minutes, keys and application.
  const DayStretch& first = stretches[1];
  EXPECT_TRUE(first.hasFigures);
  EXPECT_GE(first.activeSeconds, 19 * 60);
  EXPECT_GE(first.keys, 2 * 19 * 60);
  ASSERT_FALSE(first.apps.empty());
  EXPECT_EQ(first.apps.front().identifier, QStringLiteral("code"));
  EXPECT_TRUE(first.sentence.contains(QStringLiteral("; mostly "))) << first.sentence.toStdString();
  // The call: counted as work, and said to be a meeting.
  const DayStretch& call = stretches[5];
  EXPECT_GT(call.meetingSeconds, 8 * 60);
  EXPECT_TRUE(call.sentence.contains(QStringLiteral("in a meeting (the microphone was in use)")))
      << call.sentence.toStdString();
}

// The day's own records in a real SQLite file, read at noon.
class MyRecordsTest : public ::testing::Test {
 protected:
  MyDay read() { return testing::runToCompletion(readMyDay({events, record, queue, screenshots, clock}, kWords)); }

  testing::VirtualClock clock{QDateTime(QDate(2026, 3, 2), QTime(12, 0))};
  testing::TempDatabase db;
  SessionEventDao events{*db.manager};
  UploadRecordDao record{*db.manager, clock};
  ActivityBatchDao queue{*db.manager};
  ScreenshotDao screenshots{*db.manager};
};

// What left the computer today and what became of it: the record's answers
// and the queues' rows, each once, oldest first, with the pictures still on
// disk; yesterday's are not today's. The totals count only what was taken.
TEST_F(MyRecordsTest, TheRecordAndTheQueuesMakeOneListWithTheTotalsOfWhatWasTaken) {
  const auto batch = [&](int hour, qint64 keys) {
    ActivityBatchPayload b;
    b.intervalStart = QDateTime(clock.now().date(), QTime(hour, 0));
    b.intervalEnd = b.intervalStart.addSecs(600);
    b.trackedSeconds = 600;
    b.activeSeconds = 500;
    b.idleSeconds = 100;
    b.keyboardEvents = keys;
    b.mouseEvents = keys / 2;
    return b;
  };
  const auto shot = [&](const QString& id, int hour) {
    ScreenshotModel row;
    row.id = id;
    row.filePath = QStringLiteral("/shots/%1.jpg").arg(id);
    row.setCapturedAt(QDateTime(clock.now().date(), QTime(hour, 5)));
    row.keyboardStrokesCount = 7;
    testing::runToCompletion(screenshots.insert(row));
    return row.toEntity();
  };
  ActivityBatchPayload yesterday = batch(9, 1);
  yesterday.intervalStart = yesterday.intervalStart.addDays(-1);
  yesterday.intervalEnd = yesterday.intervalEnd.addDays(-1);
  testing::runToCompletion(record.recordBatch(QStringLiteral("old"), yesterday, UploadOutcome::accepted));
  testing::runToCompletion(record.recordBatch(QStringLiteral("a"), batch(9, 100), UploadOutcome::accepted));
  // Refused for good, and still in the queue: once, as refused.
  testing::runToCompletion(queue.insertBatch(QStringLiteral("r"), batch(10, 30)));
  testing::runToCompletion(record.recordBatch(QStringLiteral("r"), batch(10, 30), UploadOutcome::refused));
  testing::runToCompletion(queue.insertBatch(QStringLiteral("w"), batch(11, 40)));
  const ScreenshotEntity taken = shot(QStringLiteral("s1"), 9);
  testing::runToCompletion(record.recordScreenshot(taken, UploadOutcome::accepted));
  testing::runToCompletion(screenshots.deleteById(taken.id));
  const ScreenshotEntity refused = shot(QStringLiteral("s2"), 10);
  testing::runToCompletion(record.recordScreenshot(refused, UploadOutcome::refused));
  shot(QStringLiteral("s3"), 11);

  const MyDay day = read();
  struct Row {
    const char* id;
    UploadKind kind;
    SentState state;
    QString picture;
  };
  const Row expected[] = {
      {"a", UploadKind::activityBatch, SentState::accepted, {}},
      {"s1", UploadKind::screenshot, SentState::accepted, {}},
      {"r", UploadKind::activityBatch, SentState::refused, {}},
      {"s2", UploadKind::screenshot, SentState::refused, QStringLiteral("/shots/s2.jpg")},
      {"w", UploadKind::activityBatch, SentState::waiting, {}},
      {"s3", UploadKind::screenshot, SentState::waiting, QStringLiteral("/shots/s3.jpg")},
  };
  ASSERT_EQ(day.sent.size(), std::size(expected));
  for (std::size_t i = 0; i < day.sent.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(day.sent[i].id, QString::fromLatin1(expected[i].id));
    EXPECT_EQ(day.sent[i].kind, expected[i].kind);
    EXPECT_EQ(day.sent[i].state, expected[i].state);
    EXPECT_EQ(day.sent[i].picturePath, expected[i].picture);
  }
  EXPECT_EQ(day.sent[5].carried.keyboardEvents, 7) << "a screenshot carries its counts";
  EXPECT_EQ(day.totals, (SentTotals{.trackedSeconds = 600,
                                    .activeSeconds = 500,
                                    .idleSeconds = 100,
                                    .keys = 100,
                                    .clicks = 50,
                                    .screenshots = 1}));
  EXPECT_EQ(day.from, QDateTime(clock.now().date(), QTime(0, 0)));
  ASSERT_EQ(day.stretches.size(), 1u) << "no session today";
  EXPECT_EQ(day.stretches[0].kind, StretchKind::notClockedIn);
}

// A shift from the evening before is work from midnight on, whatever
// today's first event is; the day begins at the zone's own midnight.
TEST_F(MyRecordsTest, AShiftFromTheEveningBeforeIsWorkFromMidnight) {
  const QDateTime midnight(QDate(2026, 3, 2), QTime(0, 0));
  const auto log = [&](SessionEventType type, const QDateTime& at, std::optional<QString> note = {}) {
    testing::runToCompletion(events.insertEvent(QUuid::createUuid().toString(), type, at, std::move(note)));
  };
  log(SessionEventType::sessionStarted, midnight.addSecs(-2 * 3600));
  log(SessionEventType::approachingIdle, midnight.addSecs(-60));  // not a change of kind
  log(SessionEventType::idleStarted, midnight.addSecs(3600), QString::fromLatin1(kLockPauseNote));
  const MyDay day = read();
  ASSERT_EQ(day.stretches.size(), 2u);
  EXPECT_EQ(day.stretches[0].kind, StretchKind::working);
  EXPECT_EQ(day.stretches[0].start, midnight);
  EXPECT_EQ(day.stretches[1].kind, StretchKind::locked);
  EXPECT_EQ(day.stretches[1].end, clock.now());
}

// RFC 4180, read the plain way: fields split on commas, quoted fields may
// hold commas, doubled quotes and line breaks, rows end with CRLF.
std::vector<QStringList> parseCsv(const QString& text) {
  std::vector<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row << field;
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      row << field;
      field.clear();
      rows.push_back(row);
      row.clear();
      ++i;
    } else {
      field += c;
    }
  }
  EXPECT_TRUE(field.isEmpty() && row.isEmpty()) << "the last row ends with CRLF";
  return rows;
}

// The saved day reads back, field for field, through a CSV reader: titles
// with commas, quotes and line breaks included, and figures not recorded
// left empty rather than written as zeros.
TEST(MyDayCsvTest, TheSavedDayRoundTripsThroughACsvReader) {
  const QDateTime nine(QDate(2026, 3, 2), QTime(9, 0));
  const QString title = QStringLiteral("Report, \"final\"\nv2 — draft");
  // A title a spreadsheet would run as a formula stays text.
  const QString formula = QStringLiteral("=HYPERLINK(\"http://x\")");
  MyDay day;
  DayStretch worked{.kind = StretchKind::working, .start = nine, .end = nine.addSecs(1500)};
  worked.hasFigures = true;
  worked.trackedSeconds = 1500;
  worked.activeSeconds = 1200;
  worked.idleSeconds = 300;
  worked.keys = 900;
  worked.clicks = 40;
  worked.apps = {{"website", "docs.example.org", title, 600}};
  worked.sentence = QStringLiteral("20 min active, \"quoted\".");
  DayStretch now{.kind = StretchKind::working, .start = nine.addSecs(1500), .end = nine.addSecs(1600)};
  now.sentence = QStringLiteral("Not recorded yet.");
  day.stretches = {worked, now};
  ActivityBatchPayload carried;
  carried.intervalStart = nine;
  carried.intervalEnd = nine.addSecs(600);
  carried.trackedSeconds = 600;
  carried.keyboardEvents = 300;
  carried.appUsage = {{"app", "sheet", formula, 600}};
  day.sent = {{QStringLiteral("b"), UploadKind::activityBatch, SentState::refused, carried, QString()}};

  const QByteArray csv = myDayCsv(day);
  EXPECT_TRUE(csv.endsWith("\r\n"));
  const std::vector<QStringList> rows = parseCsv(QString::fromUtf8(csv));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].join(','), QStringLiteral("section,start,end,kind,state,tracked_seconds,active_seconds,"
                                              "idle_seconds,keys,clicks,meeting_seconds,screenshots,apps,explanation"));
  for (const QStringList& row : rows) EXPECT_EQ(row.size(), 14) << row.join('|').toStdString();
  EXPECT_EQ(rows[1], (QStringList{"day", "2026-03-02T09:00:00", "2026-03-02T09:25:00", "working", "", "1500", "1200",
                                  "300", "900", "40", "0", "", title + " (10 min)", worked.sentence}));
  EXPECT_EQ(rows[2].mid(5, 6), (QStringList{"", "", "", "", "", ""})) << "unknown, not zero";
  EXPECT_EQ(rows[3], (QStringList{"sent", "2026-03-02T09:00:00", "2026-03-02T09:10:00", "activity_batch", "refused",
                                  "600", "0", "0", "300", "0", "0", "0", "'" + formula + " (10 min)", ""}));
}

}  // namespace
}  // namespace corvantix
