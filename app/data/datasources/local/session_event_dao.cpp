#include "data/datasources/local/session_event_dao.h"

namespace corvantix {

QCoro::Task<> SessionEventDao::insert(SessionEventModel event) {
  sqlInsert(manager_.database(), QStringLiteral("session_events"), event.toMap());
  co_return;
}

QCoro::Task<> SessionEventDao::insertEvent(QString id, SessionEventType type, QDateTime recordedAt,
                                           std::optional<QString> note) {
  SessionEventModel row{id, sessionEventTypeName(type), toLocalTimestamp(recordedAt), std::move(note)};
  co_await insert(std::move(row));
}

namespace {

std::vector<SessionEventRecord> records(const std::vector<SqlRow>& rows) {
  std::vector<SessionEventRecord> events;
  for (const SqlRow& row : rows) {
    const std::optional<SessionEventType> type = sessionEventTypeFromName(row.value("event_type").toString());
    const std::optional<QDateTime> at = parseLocalTimestamp(row.value("recorded_at").toString());
    if (!type || !at) continue;
    events.push_back({*type, *at, optionalText(row, "note")});
  }
  return events;
}

}  // namespace

QCoro::Task<std::vector<SessionEventRecord>> SessionEventDao::eventsBetween(QDateTime from, QDateTime to) {
  co_return records(
      sqlRows(manager_.database(),
              QStringLiteral("SELECT event_type, recorded_at, note FROM session_events "
                             "WHERE recorded_at >= ? AND recorded_at < ? ORDER BY recorded_at ASC, rowid ASC"),
              {toLocalTimestamp(from), toLocalTimestamp(to)}));
}

QCoro::Task<std::optional<SessionEventRecord>> SessionEventDao::lastChangeBefore(QDateTime at) {
  const std::vector<SessionEventRecord> last =
      records(sqlRows(manager_.database(),
                      QStringLiteral("SELECT event_type, recorded_at, note FROM session_events WHERE recorded_at < ? "
                                     "AND event_type NOT IN ('approachingIdle', 'idlePromptAnswered') "
                                     "ORDER BY recorded_at DESC, rowid DESC LIMIT 1"),
                      {toLocalTimestamp(at)}));
  if (last.empty()) co_return std::nullopt;
  co_return last.front();
}

}  // namespace corvantix
