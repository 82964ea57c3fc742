#pragma once

#include "domain/entities/app_usage_entity.h"
#include "domain/services/app_usage_naming.h"

#include <QCoro/QCoroTask>

namespace corvantix {

// Where finished usage segments are kept.
class AppUsageStore {
 public:
  virtual ~AppUsageStore() = default;
  // One segment, with what it is called (application or website).
  virtual QCoro::Task<> insertSegment(AppUsageEntity segment, ResolvedUsageIdentity identity) = 0;
};

}  // namespace corvantix
