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

qint64 localUtcOffsetSeconds(const QDateTime& time) { return time.toLocalTime().offsetFromUtc(); }

std::optional<QDateTime> parseLocalTimestamp(const QString& text, std::optional<qint64> offsetSeconds) {
  if (!offsetSeconds) return parseLocalTimestamp(text);
  QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  if (parsed.timeSpec() == Qt::LocalTime) {
    // Out-of-range offsets from a damaged row fall back to the local reading.
    constexpr qint64 kDay = 24 * 3600;
    if (*offsetSeconds > -kDay && *offsetSeconds < kDay) {
      parsed = QDateTime(parsed.date(), parsed.time(), Qt::OffsetFromUTC, static_cast<int>(*offsetSeconds));
    }
  }
  return parsed.toLocalTime();
}

QString toLocalTimestampWithOffset(const QDateTime& time) {
  const QDateTime local = time.toLocalTime();
  return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QDateTime startOfLocalDay(const QDateTime& time) { return time.toLocalTime().date().startOfDay(); }

}  // namespace corvantix
