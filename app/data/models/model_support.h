#pragma once

#include "core/errors/exceptions.h"
#include "core/time/timestamps.h"
#include "data/datasources/local/sql.h"

#include <QDateTime>
#include <QVariant>

#include <utility>
#include <vector>

namespace corvantix {

// A row as (column, value) pairs in table order, ready for sqlInsert.
using SqlColumns = std::vector<std::pair<QString, QVariant>>;

// A stored timestamp that must parse.
inline QDateTime requiredTimestamp(const QString& text, const char* column,
                                   std::optional<qint64> offsetSeconds = std::nullopt) {
  auto parsed = parseLocalTimestamp(text, offsetSeconds);
  if (!parsed)
    throw DatabaseException(QStringLiteral("column %1 is not a date-time: %2").arg(QLatin1String(column), text));
  return *parsed;
}

}  // namespace corvantix
