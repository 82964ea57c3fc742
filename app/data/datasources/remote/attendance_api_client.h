#pragma once

#include "core/network/http_client.h"
#include "data/datasources/platform/system_location_data_source.h"
#include "data/datasources/remote/attendance_auth_storage.h"
#include "domain/entities/attendance_home_model.h"
#include "domain/entities/select_box_item_model.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace corvantix {

// The attendance endpoints used while working. Refusals and unreadable
// answers are AttendanceApiException with the server's message where it
// gave one.
class AttendanceApiClient {
 public:
  AttendanceApiClient(AttendanceAuthStorage& storage, LocationDataSource& location, std::unique_ptr<HttpClient> client,
                      std::function<QDate()> today);

  QCoro::Task<AttendanceHomeModel> fetchHome();
  QCoro::Task<std::optional<qint64>> clockIn(bool confirm, bool locationRequired, std::optional<qint64> professionId,
                                             std::optional<qint64> siteId);
  // Whether the server asks for a reason.
  QCoro::Task<bool> clockOut(std::optional<double> activeTime, std::optional<QString> clockOutTime,
                             std::optional<double> idleTime, bool locationRequired, std::optional<QString> reason);
  QCoro::Task<bool> takeBreak(bool locationRequired);
  QCoro::Task<std::vector<SelectBoxItemModel>> fetchSites();
  QCoro::Task<std::vector<SelectBoxItemModel>> fetchProfessions(qint64 siteId);

  // The shortest round-trip text of a coordinate; whole numbers keep ".0".
  static QString coordinateText(double value);

 private:
  struct Answer {
    int status = 0;
    nlohmann::ordered_json root;
  };
  QCoro::Task<Answer> call(QByteArray method, QString path, std::optional<nlohmann::ordered_json> body,
                           std::optional<bool> locationRequired);
  static bool confirmed(const Answer& answer);
  std::vector<SelectBoxItemModel> items(const Answer& answer) const;

  AttendanceAuthStorage& storage_;
  LocationDataSource& location_;
  std::unique_ptr<HttpClient> client_;
  std::function<QDate()> today_;
};

}  // namespace corvantix
