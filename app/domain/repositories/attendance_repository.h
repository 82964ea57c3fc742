#pragma once

#include "domain/entities/attendance_home_model.h"
#include "domain/entities/select_box_item_model.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace corvantix {

// The attendance day as the service sees it, and the actions on it.
class AttendanceRepository {
 public:
  virtual ~AttendanceRepository() = default;
  virtual QCoro::Task<AttendanceHomeModel> getHome() = 0;
  virtual QCoro::Task<std::optional<qint64>> clockIn(bool confirm, bool locationRequired,
                                                     std::optional<qint64> professionId,
                                                     std::optional<qint64> siteId) = 0;
  virtual QCoro::Task<bool> clockOut(std::optional<double> activeTime, std::optional<QString> clockOutTime,
                                     std::optional<double> idleTime, bool locationRequired,
                                     std::optional<QString> reason) = 0;
  virtual QCoro::Task<bool> takeBreak(bool locationRequired) = 0;
  virtual QCoro::Task<std::vector<SelectBoxItemModel>> getSites() = 0;
  virtual QCoro::Task<std::vector<SelectBoxItemModel>> getProfessions(qint64 siteId) = 0;
};

}  // namespace corvantix
