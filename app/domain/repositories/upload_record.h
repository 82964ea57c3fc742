#pragma once

#include "domain/entities/activity_batch_payload.h"
#include "domain/entities/screenshot_entity.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <vector>

namespace corvantix {

enum class UploadKind { activityBatch, screenshot };
// How the service answered: it took what was sent, or refused it for good.
enum class UploadOutcome { accepted, refused };

// One thing that left the computer and how the service answered it.
struct UploadRecordEntry {
  QString id;
  UploadKind kind = UploadKind::activityBatch;
  UploadOutcome outcome = UploadOutcome::accepted;
  QDateTime settledAt;
  // A batch: what it carried. A screenshot: its span (the start of its
  // interval to its capture), its key and click counts and a screenshot
  // count of one.
  ActivityBatchPayload carried;
  friend bool operator==(const UploadRecordEntry&, const UploadRecordEntry&) = default;
};

// The user's own record of what was sent, kept for some days so that they
// can see what left the computer and what the service did with it.
class UploadRecord {
 public:
  virtual ~UploadRecord() = default;
  // Kept under `id`: a later answer for the same id replaces the earlier
  // (a screenshot refused, then accepted after a retry).
  virtual QCoro::Task<> recordBatch(QString id, ActivityBatchPayload batch, UploadOutcome outcome) = 0;
  virtual QCoro::Task<> recordScreenshot(ScreenshotEntity shot, UploadOutcome outcome) = 0;
  // The records whose span starts in [from, to), oldest first.
  virtual QCoro::Task<std::vector<UploadRecordEntry>> recordsBetween(QDateTime from, QDateTime to) = 0;
};

// What a screenshot carries, in the form of a batch.
inline ActivityBatchPayload screenshotCarried(const ScreenshotEntity& shot) {
  ActivityBatchPayload carried;
  carried.intervalStart = shot.intervalStartedAt.value_or(shot.capturedAt);
  carried.intervalEnd = shot.capturedAt;
  carried.mouseEvents = shot.mouseClicksCount;
  carried.keyboardEvents = shot.keyboardStrokesCount;
  carried.screenshotCount = 1;
  return carried;
}

}  // namespace corvantix
