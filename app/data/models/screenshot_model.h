#pragma once

#include "data/models/model_support.h"
#include "domain/entities/screenshot_entity.h"

namespace corvantix {

struct ScreenshotModel {
  QString id;
  std::optional<QString> taskId;
  QString filePath;
  qint64 mouseClicksCount = 0;
  qint64 keyboardStrokesCount = 0;
  QString capturedAt;
  std::optional<QString> intervalStartedAt;
  ScreenshotUploadStatus uploadStatus = ScreenshotUploadStatus::pending;
  std::optional<qint64> timeTrackingId;
  std::optional<qint64> sessionId;
  // Seconds from UTC of the two times (absent in rows from older versions).
  std::optional<qint64> capturedAtOffset;
  std::optional<qint64> intervalStartedAtOffset;

  void setCapturedAt(const QDateTime& time) {
    capturedAt = toLocalTimestamp(time);
    capturedAtOffset = localUtcOffsetSeconds(time);
  }
  void setIntervalStartedAt(const QDateTime& time) {
    intervalStartedAt = toLocalTimestamp(time);
    intervalStartedAtOffset = localUtcOffsetSeconds(time);
  }

  [[nodiscard]] SqlColumns toMap() const {
    return {{"id", id},
            {"task_id", nullable(taskId)},
            {"file_path", filePath},
            {"mouse_clicks_count", mouseClicksCount},
            {"keyboard_strokes_count", keyboardStrokesCount},
            {"captured_at", capturedAt},
            {"interval_started_at", nullable(intervalStartedAt)},
            {"upload_status", screenshotUploadStatusName(uploadStatus)},
            {"time_tracking_id", nullable(timeTrackingId)},
            {"session_id", nullable(sessionId)},
            {"captured_at_offset", nullable(capturedAtOffset)},
            {"interval_started_at_offset", nullable(intervalStartedAtOffset)}};
  }
  static ScreenshotModel fromMap(const SqlRow& row) {
    return {requiredText(row, "id"),
            optionalText(row, "task_id"),
            requiredText(row, "file_path"),
            integerOr(row, "mouse_clicks_count"),
            integerOr(row, "keyboard_strokes_count"),
            requiredText(row, "captured_at"),
            optionalText(row, "interval_started_at"),
            screenshotUploadStatusFrom(optionalText(row, "upload_status")),
            optionalInteger(row, "time_tracking_id"),
            optionalInteger(row, "session_id"),
            optionalInteger(row, "captured_at_offset"),
            optionalInteger(row, "interval_started_at_offset")};
  }
  // A capture time that does not parse is an error; an interval start that
  // does not parse is simply absent.
  [[nodiscard]] ScreenshotEntity toEntity() const {
    std::optional<QDateTime> intervalStart;
    if (intervalStartedAt) intervalStart = parseLocalTimestamp(*intervalStartedAt, intervalStartedAtOffset);
    return {id,
            taskId,
            filePath,
            mouseClicksCount,
            keyboardStrokesCount,
            requiredTimestamp(capturedAt, "captured_at", capturedAtOffset),
            intervalStart,
            uploadStatus,
            timeTrackingId,
            sessionId};
  }
};

}  // namespace corvantix
