#include "data/datasources/local/timeline_minute_dao.h"

namespace corvantix {

QCoro::Task<> TimelineMinuteDao::insert(TimelineMinuteModel minute) {
  sqlInsert(manager_.database(), QStringLiteral("timeline_minutes"), minute.toMap());
  co_return;
}

QCoro::Task<TimelineMinuteEntity> TimelineMinuteDao::insertMinute(TimelineMinuteEntity minute) {
  TimelineMinuteModel row{minute.id, minute.taskId, minute.activeSeconds, minute.productivityPercentage,
                          toLocalTimestamp(minute.capturedMinute)};
  co_await insert(row);
  co_return row.toEntity();
}

}  // namespace corvantix
