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

// Local midnight of the day of `time`.
QDateTime startOfLocalDay(const QDateTime& time);

}  // namespace corvantix
