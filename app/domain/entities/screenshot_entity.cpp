#include "domain/entities/screenshot_entity.h"

namespace corvantix {

QString screenshotUploadStatusName(ScreenshotUploadStatus status) {
  switch (status) {
    case ScreenshotUploadStatus::uploading:
      return QStringLiteral("uploading");
    case ScreenshotUploadStatus::uploaded:
      return QStringLiteral("uploaded");
    case ScreenshotUploadStatus::failed:
      return QStringLiteral("failed");
    case ScreenshotUploadStatus::pending:
      break;
  }
  return QStringLiteral("pending");
}

ScreenshotUploadStatus screenshotUploadStatusFrom(const std::optional<QString>& name) {
  if (name == QLatin1String("uploading")) return ScreenshotUploadStatus::uploading;
  if (name == QLatin1String("uploaded")) return ScreenshotUploadStatus::uploaded;
  if (name == QLatin1String("failed")) return ScreenshotUploadStatus::failed;
  return ScreenshotUploadStatus::pending;
}

}  // namespace corvantix
