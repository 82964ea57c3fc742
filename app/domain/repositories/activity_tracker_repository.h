#pragma once

#include <QCoro/QCoroTask>

namespace corvantix {

// Seconds since the last input event of any kind, system-wide.
class SystemIdleDataSource {
 public:
  virtual ~SystemIdleDataSource() = default;
  virtual QCoro::Task<double> getIdleSeconds() = 0;
};

class ActivityTrackerRepository {
 public:
  virtual ~ActivityTrackerRepository() = default;
  virtual QCoro::Task<double> getSystemIdleSeconds() = 0;
};

}  // namespace corvantix
