#include "data/datasources/local/app_usage_dao.h"

#include "domain/services/app_usage_naming.h"

#include <algorithm>
#include <unordered_map>

namespace corvantix {

QCoro::Task<> AppUsageDao::insert(AppUsageModel usage) {
  sqlInsert(manager_.database(), QStringLiteral("app_usage"), usage.toMap());
  co_return;
}

QCoro::Task<> AppUsageDao::insertSegment(AppUsageEntity segment, ResolvedUsageIdentity identity) {
  AppUsageModel row{segment.id,
                    segment.processName,
                    segment.windowTitle,
                    toLocalTimestamp(segment.startTime),
                    toLocalTimestamp(segment.endTime),
                    segment.durationSeconds,
                    segment.taskId,
                    identity.resolvedIdentifier,
                    identity.resolvedTitle,
                    identity.usageType};
  co_await insert(std::move(row));
}

QCoro::Task<std::vector<AppUsageSummary>> AppUsageDao::getSummariesBetween(QDateTime from, QDateTime to) {
  const auto rows = sqlRows(manager_.database(),
                            QStringLiteral("SELECT process_name, resolved_identifier, resolved_title, usage_type, "
                                           "duration_seconds FROM app_usage WHERE end_time > ? AND end_time <= ?"),
                            {toLocalTimestamp(from), toLocalTimestamp(to)});
  // Summaries in first-seen order; the index finds an identifier's entry.
  std::vector<AppUsageSummary> summaries;
  std::unordered_map<QString, std::size_t> index;
  for (const auto& row : rows) {
    const QString process = optionalText(row, "process_name").value_or(QString());
    QString identifier = optionalText(row, "resolved_identifier").value_or(QString()).trimmed();
    if (identifier.isEmpty()) identifier = process;
    if (identifier.isEmpty()) continue;
    const qint64 seconds = integerOr(row, "duration_seconds");
    auto [it, inserted] = index.try_emplace(identifier, summaries.size());
    if (inserted) {
      QString type = optionalText(row, "usage_type").value_or(QString()).trimmed();
      if (type.isEmpty()) type = isBrowserProcess(process) ? QStringLiteral("website") : QStringLiteral("app");
      QString title = optionalText(row, "resolved_title").value_or(QString()).trimmed();
      if (title.isEmpty()) title = appDisplayNameFrom(process);
      summaries.push_back({type, identifier, title, 0});
    }
    summaries[it->second].focusSeconds += seconds;
  }
  std::erase_if(summaries, [](const AppUsageSummary& s) { return s.focusSeconds <= 0; });
  std::stable_sort(summaries.begin(), summaries.end(),
                   [](const auto& a, const auto& b) { return a.focusSeconds > b.focusSeconds; });
  co_return summaries;
}

}  // namespace corvantix
