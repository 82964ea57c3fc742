#include "core/time/desktop_tracking_date_helper.h"

#include <QRegularExpression>

namespace corvantix {

std::optional<QDateTime> DesktopTrackingDateHelper::parseServerInstant(const QString& text) {
  QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d{2}:?\\d{2})$"),
                                       QRegularExpression::CaseInsensitiveOption);
  trimmed.remove(zone);
  const QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
  if (!parsed.isValid() || parsed.timeSpec() != Qt::LocalTime) return std::nullopt;
  return parsed;
}

QDateTime DesktopTrackingDateHelper::parseCapturedAt(const QString& text, const QDateTime& now) {
  return parseServerInstant(text).value_or(now);
}

QString DesktopTrackingDateHelper::formatUtcInstant(const QDateTime& time) {
  return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QLatin1Char('Z');
}

}  // namespace corvantix
