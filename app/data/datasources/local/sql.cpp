#include "data/datasources/local/sql.h"

#include <QSqlError>
#include <QSqlRecord>

#include <cmath>

namespace corvantix {

QSqlQuery sqlExec(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  QSqlQuery query(db);
  if (!query.prepare(sql)) {
    throw DatabaseException(QStringLiteral("SQL error: %1").arg(query.lastError().text()));
  }
  for (const QVariant& value : values) query.addBindValue(value);
  if (!query.exec()) {
    throw DatabaseException(QStringLiteral("SQL error: %1").arg(query.lastError().text()));
  }
  return query;
}

std::vector<SqlRow> sqlRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  QSqlQuery query = sqlExec(db, sql, values);
  std::vector<SqlRow> rows;
  while (query.next()) {
    const QSqlRecord record = query.record();
    SqlRow row;
    for (int i = 0; i < record.count(); ++i) row.insert(record.fieldName(i), record.value(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

QString sqlPlaceholders(qsizetype n) {
  QString text;
  for (qsizetype i = 0; i < n; ++i) text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
  return text;
}

void sqlInsert(const QSqlDatabase& db, const QString& table, const std::vector<std::pair<QString, QVariant>>& row) {
  QStringList columns;
  QVariantList values;
  for (const auto& [column, value] : row) {
    columns << column;
    values << value;
  }
  sqlExec(db,
          QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, columns.join(QStringLiteral(", ")), sqlPlaceholders(values.size())),
          values);
}

SqlTransaction::SqlTransaction(QSqlDatabase db) : db_(std::move(db)) {
  if (!db_.transaction()) {
    throw DatabaseException(QStringLiteral("could not begin a transaction: %1").arg(db_.lastError().text()));
  }
}

SqlTransaction::~SqlTransaction() {
  if (!done_) db_.rollback();
}

void SqlTransaction::commit() {
  if (!db_.commit()) {
    throw DatabaseException(QStringLiteral("could not commit: %1").arg(db_.lastError().text()));
  }
  done_ = true;
}

namespace {
[[noreturn]] void missing(const char* column) {
  throw DatabaseException(QStringLiteral("column %1 has no value").arg(QLatin1String(column)));
}

std::optional<qint64> toInteger(const QVariant& value, const char* column) {
  if (value.isNull() || !value.isValid()) return std::nullopt;
  bool ok = false;
  if (value.typeId() == QMetaType::Double) {
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::abs(d) >= 9.2e18) {
      throw DatabaseException(QStringLiteral("column %1 is out of range").arg(QLatin1String(column)));
    }
    return static_cast<qint64>(d);
  }
  const qint64 n = value.toLongLong(&ok);
  if (!ok) {
    // SQLite may hand back numeric text; a fraction in text is truncated too.
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::abs(d) >= 9.2e18) {
      throw DatabaseException(QStringLiteral("column %1 is not a number").arg(QLatin1String(column)));
    }
    return static_cast<qint64>(d);
  }
  return n;
}
}  // namespace

QString requiredText(const SqlRow& row, const char* column) {
  const QVariant value = row.value(QLatin1String(column));
  if (value.isNull() || !value.isValid()) missing(column);
  return value.toString();
}

std::optional<QString> optionalText(const SqlRow& row, const char* column) {
  const QVariant value = row.value(QLatin1String(column));
  if (value.isNull() || !value.isValid()) return std::nullopt;
  return value.toString();
}

qint64 integerOr(const SqlRow& row, const char* column, qint64 fallback) {
  return toInteger(row.value(QLatin1String(column)), column).value_or(fallback);
}

std::optional<qint64> optionalInteger(const SqlRow& row, const char* column) {
  return toInteger(row.value(QLatin1String(column)), column);
}

qint64 requiredInteger(const SqlRow& row, const char* column) {
  auto value = toInteger(row.value(QLatin1String(column)), column);
  if (!value) missing(column);
  return *value;
}

QVariant nullable(const std::optional<QString>& value) {
  return value ? QVariant(*value) : QVariant(QMetaType::fromType<QString>());
}

QVariant nullable(const std::optional<qint64>& value) {
  return value ? QVariant(*value) : QVariant(QMetaType::fromType<qint64>());
}

}  // namespace corvantix
