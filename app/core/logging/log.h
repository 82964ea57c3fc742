#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace corvantix {

// One category per log source name.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcHttp)
Q_DECLARE_LOGGING_CATEGORY(lcActivity)
Q_DECLARE_LOGGING_CATEGORY(lcScreenshot)
Q_DECLARE_LOGGING_CATEGORY(lcClockInGuard)
Q_DECLARE_LOGGING_CATEGORY(lcTracking)
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)
Q_DECLARE_LOGGING_CATEGORY(lcState)
Q_DECLARE_LOGGING_CATEGORY(lcAuth)
Q_DECLARE_LOGGING_CATEGORY(lcWindow)

// The rule that frames larger log entries: 51 box-drawing dashes.
QString logRule();

// "\n<rule>\n<title>\n<line>...\n<rule>": every line begins with a line break.
QString framedBlock(const QString& title, const QStringList& lines);

void logBlock(const QLoggingCategory& category, const QString& title, const QStringList& lines);

}  // namespace corvantix
