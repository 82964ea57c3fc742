#include "core/time/timestamps.h"

namespace corvantix {

QString toLocalTimestamp(const QDateTime& time) {
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseLocalTimestamp(const QString& text) {
  QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  return parsed.toLocalTime();
}

QDateTime startOfLocalDay(const QDateTime& time) { return time.toLocalTime().date().startOfDay(); }

}  // namespace corvantix
