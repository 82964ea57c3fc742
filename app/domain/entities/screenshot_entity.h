#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvantix {

enum class ScreenshotUploadStatus { pending, uploading, uploaded, failed };

QString screenshotUploadStatusName(ScreenshotUploadStatus status);
// "uploading", "uploaded", "failed" map to their values; anything else
// (including nothing) is pending.
ScreenshotUploadStatus screenshotUploadStatusFrom(const std::optional<QString>& name);

struct ScreenshotEntity {
  QString id;
  std::optional<QString> taskId;
  QString filePath;
  qint64 mouseClicksCount = 0;
  qint64 keyboardStrokesCount = 0;
  QDateTime capturedAt;
  std::optional<QDateTime> intervalStartedAt;
  ScreenshotUploadStatus uploadStatus = ScreenshotUploadStatus::pending;
  std::optional<qint64> timeTrackingId;
  std::optional<qint64> sessionId;

  friend bool operator==(const ScreenshotEntity&, const ScreenshotEntity&) = default;
};

}  // namespace corvantix
