#include "core/logging/log.h"

namespace corvantix {

Q_LOGGING_CATEGORY(lcStartup, "Startup")
Q_LOGGING_CATEGORY(lcPlatform, "Platform")
Q_LOGGING_CATEGORY(lcHttp, "HTTP")
Q_LOGGING_CATEGORY(lcActivity, "Activity")
Q_LOGGING_CATEGORY(lcScreenshot, "Screenshot")
Q_LOGGING_CATEGORY(lcClockInGuard, "AttendanceClockInGuard")
Q_LOGGING_CATEGORY(lcTracking, "Tracking")
Q_LOGGING_CATEGORY(lcDatabase, "Database")
Q_LOGGING_CATEGORY(lcState, "State")
Q_LOGGING_CATEGORY(lcAuth, "Auth")
Q_LOGGING_CATEGORY(lcWindow, "Window")

QString logRule() { return QString(51, QChar(0x2500)); }

QString framedBlock(const QString& title, const QStringList& lines) {
  const QString rule = logRule();
  QString block;
  block += QLatin1Char('\n') + rule + QLatin1Char('\n') + title;
  for (const QString& line : lines) block += QLatin1Char('\n') + line;
  block += QLatin1Char('\n') + rule;
  return block;
}

void logBlock(const QLoggingCategory& category, const QString& title, const QStringList& lines) {
  if (category.isInfoEnabled()) {
    QMessageLogger(nullptr, 0, nullptr, category.categoryName()).info().noquote() << framedBlock(title, lines);
  }
}

}  // namespace corvantix
