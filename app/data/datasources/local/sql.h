#pragma once

#include "core/errors/exceptions.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace corvantix {

// A statement or connection of the local database failed.
class DatabaseException : public AppException {
 public:
  using AppException::AppException;
};

using SqlRow = QVariantMap;

// Runs one statement with bound values (never values spliced into the text).
// Throws DatabaseException with SQLite's reason on failure.
QSqlQuery sqlExec(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Every row of a query as column → value maps.
std::vector<SqlRow> sqlRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// "?, ?, ?" for n values.
QString sqlPlaceholders(qsizetype n);

// Inserts `row` (column → value) into `table`. Table and column names come
// from this program's own models, never from input.
void sqlInsert(const QSqlDatabase& db, const QString& table, const std::vector<std::pair<QString, QVariant>>& row);

// Commits when it goes out of scope after commit(); otherwise rolls back.
class SqlTransaction {
 public:
  explicit SqlTransaction(QSqlDatabase db);
  ~SqlTransaction();
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;
  void commit();

 private:
  QSqlDatabase db_;
  bool done_ = false;
};

// Typed readers for row values. Required readers throw DatabaseException
// naming the column when it is missing or NULL.
QString requiredText(const SqlRow& row, const char* column);
std::optional<QString> optionalText(const SqlRow& row, const char* column);
// Any numeric value, truncated; NULL or missing gives `fallback`.
qint64 integerOr(const SqlRow& row, const char* column, qint64 fallback = 0);
std::optional<qint64> optionalInteger(const SqlRow& row, const char* column);
qint64 requiredInteger(const SqlRow& row, const char* column);

// NULL for an absent optional.
QVariant nullable(const std::optional<QString>& value);
QVariant nullable(const std::optional<qint64>& value);

}  // namespace corvantix
