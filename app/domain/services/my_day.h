#pragma once

#include "core/time/clock.h"
#include "domain/entities/activity_batch_payload.h"
#include "domain/entities/session_event_type.h"
#include "domain/repositories/activity_batch_queue.h"
#include "domain/repositories/screenshot_store.h"
#include "domain/repositories/session_event_store.h"
#include "domain/repositories/upload_record.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace corvantix {

// The user's own view of their day, made from what the program recorded
// about it: stretches of one kind with the reason each counted as it did,
// and every batch and screenshot that left the computer.

enum class StretchKind { working, idle, locked, onBreak, notClockedIn };

struct DayStretch {
  StretchKind kind = StretchKind::notClockedIn;
  QDateTime start;
  QDateTime end;
  // From the batches made in the stretch (sent, waiting or refused): none
  // yet while its first batch is still being made.
  bool hasFigures = false;
  qint64 trackedSeconds = 0;
  qint64 activeSeconds = 0;
  qint64 idleSeconds = 0;
  qint64 keys = 0;
  qint64 clicks = 0;
  qint64 meetingSeconds = 0;
  // Largest first.
  std::vector<AppUsageSummary> apps;
  // An idle stretch: how its prompt ended, and when.
  std::optional<IdleAnswer> answer;
  QDateTime answeredAt;
  // One sentence on why the stretch counted as it did (its kind is said
  // beside it).
  QString sentence;
  friend bool operator==(const DayStretch&, const DayStretch&) = default;
};

// The words of the idle prompt's two buttons, as the user saw them.
struct IdlePromptWords {
  QString working;
  QString away;
  // "5 minutes": how long without a key or click makes the prompt come.
  QString threshold;
  // "5 min": what an away answer takes off before the prompt.
  QString buffer;
};

struct DayRecords {
  QDateTime from;   // the start of the day
  QDateTime until;  // now
  // The last start, pause, resume or stop before the day: what went on at
  // its first instant (a shift from the evening before).
  std::optional<SessionEventRecord> before;
  std::vector<SessionEventRecord> events;  // oldest first
  // Every batch made today that the program still knows of: sent, waiting
  // in the queue or refused.
  std::vector<ActivityBatchPayload> batches;
};

// The day from `records.from` to `records.until` as stretches, oldest first.
std::vector<DayStretch> explainDay(const DayRecords& records, const IdlePromptWords& words);

enum class SentState { accepted, waiting, refused };

// One batch or screenshot of the day and what became of it.
struct SentItem {
  QString id;
  UploadKind kind = UploadKind::activityBatch;
  SentState state = SentState::waiting;
  ActivityBatchPayload carried;
  // A screenshot still on disk: its picture.
  QString picturePath;
  friend bool operator==(const SentItem&, const SentItem&) = default;
};

struct UnsentBatch {
  QString id;
  ActivityBatchPayload carried;
};
struct UnsentScreenshot {
  ScreenshotEntity shot;  // its file is its picture
};

// What left or waits to leave: the record's answers, then the queues' rows
// the record has not answered for, oldest first by the start of what each
// carries. A queued row the record has refused is shown once, as refused.
std::vector<SentItem> sentItems(const std::vector<UploadRecordEntry>& answered,
                                const std::vector<UnsentBatch>& queuedBatches,
                                const std::vector<UnsentScreenshot>& queuedScreenshots);

// The figures of the items the service accepted: the batches' figures and
// the number of screenshots (whose counts the batches already hold).
struct SentTotals {
  qint64 trackedSeconds = 0;
  qint64 activeSeconds = 0;
  qint64 idleSeconds = 0;
  qint64 keys = 0;
  qint64 clicks = 0;
  qint64 screenshots = 0;
  friend bool operator==(const SentTotals&, const SentTotals&) = default;
};
SentTotals acceptedTotals(const std::vector<SentItem>& items);

// The day as the user's own view shows it.
struct MyDay {
  QDateTime from;
  QDateTime until;
  std::vector<DayStretch> stretches;
  std::vector<SentItem> sent;
  SentTotals totals;
};

struct MyDaySources {
  SessionEventStore& events;
  UploadRecord& record;
  ActivityBatchQueue& queue;
  ScreenshotStore& screenshots;
  const Clock& clock;
};

// Today from midnight to now, read from the local records.
QCoro::Task<MyDay> readMyDay(MyDaySources sources, IdlePromptWords words);

// Reads the day for the view; made once with the local records.
class MyDayReader {
 public:
  explicit MyDayReader(MyDaySources sources) : sources_(sources) {}
  QCoro::Task<MyDay> read(IdlePromptWords words) { return readMyDay(sources_, std::move(words)); }

 private:
  MyDaySources sources_;
};

// The day as a CSV file (RFC 4180: CRLF rows, quoted where needed, UTF-8):
// one row per stretch of the day, then one per item sent.
QByteArray myDayCsv(const MyDay& day);

// "1 h 5 min", "12 min", "40 s".
QString spokenDuration(qint64 seconds);

}  // namespace corvantix
