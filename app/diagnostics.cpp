#include "diagnostics.h"

#include "core/network/attendance_api_config.h"
#include "core/settings/preferences_store.h"
#include "data/datasources/local/app_paths.h"
#include "data/datasources/remote/attendance_auth_storage.h"
#include "data/models/logged_in_user.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace corvantix {
namespace {

QString orUnknown(const QString& value) { return value.isEmpty() ? QStringLiteral("unknown") : value; }

QString age(const QDateTime& since) {
  const qint64 minutes = since.secsTo(QDateTime::currentDateTimeUtc()) / 60;
  if (minutes < 60) return QStringLiteral("%1 min ago").arg(minutes);
  return QStringLiteral("%1 h %2 min ago").arg(minutes / 60).arg(minutes % 60);
}

// "N (oldest: <time>, <age>)" for one queue table, read-only.
QString queueLine(QSqlDatabase& db, const QString& table, const QString& timeColumn) {
  QSqlQuery query(db);
  if (!query.exec(QStringLiteral("SELECT COUNT(*), MIN(%1) FROM %2").arg(timeColumn, table)) || !query.next()) {
    return QStringLiteral("unreadable");
  }
  const qint64 count = query.value(0).toLongLong();
  if (count == 0) return QStringLiteral("0");
  QDateTime oldest = QDateTime::fromString(query.value(1).toString(), Qt::ISODate);
  if (!oldest.isValid()) return QString::number(count);
  if (oldest.timeSpec() == Qt::LocalTime) oldest = oldest.toUTC();
  return QStringLiteral("%1 (oldest %2, %3)").arg(count).arg(oldest.toLocalTime().toString(Qt::ISODate), age(oldest));
}

}  // namespace

QString diagnosticsReport(const PreferencesStore& preferences, const QString& dataFolder, const QString& logFolder) {
  QStringList lines;
  lines << QStringLiteral("Corvantix Tracker %1").arg(orUnknown(QCoreApplication::applicationVersion()));
  lines << QStringLiteral("Session: %1; desktop: %2")
               .arg(orUnknown(qEnvironmentVariable("XDG_SESSION_TYPE")),
                    orUnknown(qEnvironmentVariable("XDG_CURRENT_DESKTOP")));

  // The address as the program would choose it, without reading the token.
  const ServiceAddress address = serviceAddressFrom(preferences);
  lines << QStringLiteral("Service address: %1 (%2)").arg(address.url, address.source);
  if (const auto refusal = AttendanceApiConfig::refusalFor(address.url)) {
    lines << QStringLiteral("  refused: ") + *refusal;
  }

  const auto record = preferences.getString(QString::fromLatin1(AttendanceAuthStorage::kUserKey));
  const auto user = record ? LoggedInUser::fromJsonText(*record) : std::nullopt;
  std::optional<QString> userId;
  if (user && user->id) userId = QString::number(*user->id);
  lines << QStringLiteral("Signed in: %1")
               .arg(user ? QStringLiteral("yes, user %1").arg(userId.value_or("?")) : QStringLiteral("no"));

  // Paths only: the report creates and changes nothing.
  const QString dbPath =
      dataFolder.isEmpty()
          ? QString()
          : QDir(dataFolder).filePath(QStringLiteral("tracker_") + AppPaths::dbKey(userId) + QStringLiteral(".db"));
  if (dbPath.isEmpty()) {
    lines << QStringLiteral("Database: no data folder on this system");
  } else if (!QFileInfo::exists(dbPath)) {
    lines << QStringLiteral("Database: none yet (%1)").arg(dbPath);
  } else {
    lines << QStringLiteral("Database: %1").arg(dbPath);
    const QString connection = QUuid::createUuid().toString();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
      db.setDatabaseName(dbPath);
      db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
      if (db.open()) {
        lines << QStringLiteral("Queued activity batches: ") + queueLine(db, "pending_activity_batches", "started_at");
        lines << QStringLiteral("Queued screenshots: ") + queueLine(db, "screenshots", "captured_at");
        db.close();
      } else {
        lines << QStringLiteral("  could not be read");
      }
    }
    QSqlDatabase::removeDatabase(connection);
  }
  const auto sent = preferences.getString(QString::fromLatin1(kLastSuccessfulSendKey));
  const QDateTime sentAt = sent ? QDateTime::fromString(*sent, Qt::ISODate) : QDateTime();
  lines << QStringLiteral("Last successful send: %1")
               .arg(sentAt.isValid() ? sentAt.toLocalTime().toString(Qt::ISODate) + QStringLiteral(", ") + age(sentAt)
                                     : QStringLiteral("none recorded"));
  lines << QStringLiteral("Log folder: %1").arg(logFolder);
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace corvantix
