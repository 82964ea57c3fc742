#include "data/datasources/local/timeline_minute_dao.h"

namespace corvantix {

QCoro::Task<> TimelineMinuteDao::insert(TimelineMinuteModel minute) {
  sqlInsert(manager_.database(), QStringLiteral("timeline_minutes"), minute.toMap());
  co_return;
}

}  // namespace corvantix
