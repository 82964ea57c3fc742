#include "domain/entities/desktop_tracking_models.h"

namespace corvantix {

DesktopActivitySummary DesktopActivitySummary::emptyFor(const QDate& day) {
  DesktopActivitySummary summary;
  summary.date = QStringLiteral("%1-%2-%3")
                     .arg(day.year())
                     .arg(day.month(), 2, 10, QLatin1Char('0'))
                     .arg(day.day(), 2, 10, QLatin1Char('0'));
  return summary;
}

bool DesktopActivitySummary::isForLocalDay(const QDate& day) const {
  const QDate parsed = QDate::fromString(date.trimmed().left(10), Qt::ISODate);
  return !parsed.isValid() || parsed == day;
}

}  // namespace corvantix
