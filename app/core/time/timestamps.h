#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvantix {

// Local timestamps as stored: "yyyy-MM-ddTHH:mm:ss.zzz", no zone. One writer
// form for every table, so that text order is time order in SQL.
QString toLocalTimestamp(const QDateTime& time);

// Reads a stored local timestamp (any ISO-8601 date-time; fractions of any
// length). Text that is not a valid date-time gives nothing.
std::optional<QDateTime> parseLocalTimestamp(const QString& text);

// The local offset from UTC, in seconds, that `time` has. Stored beside a
// local timestamp where an instant must survive the repeated autumn hour,
// in which one local text names two instants.
qint64 localUtcOffsetSeconds(const QDateTime& time);

// Reads a local timestamp with the offset stored beside it. Without one
// (rows written before offsets were kept) it reads as parseLocalTimestamp.
std::optional<QDateTime> parseLocalTimestamp(const QString& text, std::optional<qint64> offsetSeconds);

// A local timestamp that carries its offset ("…T02:30:00.000+02:00"), for
// stored text that SQL never compares.
QString toLocalTimestampWithOffset(const QDateTime& time);

// Local midnight of the day of `time`.
QDateTime startOfLocalDay(const QDateTime& time);

}  // namespace corvantix
