#pragma once

#include "domain/entities/timeline_minute_entity.h"

#include <QCoro/QCoroTask>

namespace corvantix {

// The local record of timeline minutes.
class TimelineMinuteStore {
 public:
  virtual ~TimelineMinuteStore() = default;
  // Stores one minute and answers it as stored: its minute read back as
  // local time, to the millisecond.
  virtual QCoro::Task<TimelineMinuteEntity> insertMinute(TimelineMinuteEntity minute) = 0;
};

}  // namespace corvantix
