#pragma once

#include "core/time/clock.h"
#include "data/datasources/local/database_manager.h"
#include "domain/repositories/upload_record.h"

#include <chrono>

namespace corvantix {

// The record of what was sent, in the table `upload_records`: a batch's
// figures in the columns of the batch queue, a screenshot's as a batch of
// one screenshot. Records older than kKeptFor go as new ones come in.
class UploadRecordDao final : public UploadRecord {
 public:
  static constexpr std::chrono::hours kKeptFor{24 * 14};

  UploadRecordDao(DatabaseManager& manager, const Clock& clock) : manager_(manager), clock_(clock) {}

  QCoro::Task<> recordBatch(QString id, ActivityBatchPayload batch, UploadOutcome outcome) override;
  QCoro::Task<> recordScreenshot(ScreenshotEntity shot, UploadOutcome outcome) override;
  QCoro::Task<std::vector<UploadRecordEntry>> recordsBetween(QDateTime from, QDateTime to) override;

 private:
  void write(const QString& id, UploadKind kind, const ActivityBatchPayload& carried, UploadOutcome outcome);

  DatabaseManager& manager_;
  const Clock& clock_;
};

}  // namespace corvantix
