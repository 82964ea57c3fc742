#pragma once

#include "data/datasources/remote/attendance_api_client.h"
#include "domain/repositories/attendance_repository.h"

namespace corvantix {

class AttendanceRepositoryImpl final : public AttendanceRepository {
 public:
  explicit AttendanceRepositoryImpl(AttendanceApiClient& client) : client_(client) {}
  QCoro::Task<AttendanceHomeModel> getHome() override { return client_.fetchHome(); }
  QCoro::Task<std::optional<qint64>> clockIn(bool confirm, bool locationRequired, std::optional<qint64> professionId,
                                             std::optional<qint64> siteId) override {
    return client_.clockIn(confirm, locationRequired, professionId, siteId);
  }
  QCoro::Task<bool> clockOut(std::optional<double> activeTime, std::optional<QString> clockOutTime,
                             std::optional<double> idleTime, bool locationRequired,
                             std::optional<QString> reason) override {
    return client_.clockOut(activeTime, std::move(clockOutTime), idleTime, locationRequired, std::move(reason));
  }
  QCoro::Task<bool> takeBreak(bool locationRequired) override { return client_.takeBreak(locationRequired); }
  QCoro::Task<std::vector<SelectBoxItemModel>> getSites() override { return client_.fetchSites(); }
  QCoro::Task<std::vector<SelectBoxItemModel>> getProfessions(qint64 siteId) override {
    return client_.fetchProfessions(siteId);
  }

 private:
  AttendanceApiClient& client_;
};

}  // namespace corvantix
