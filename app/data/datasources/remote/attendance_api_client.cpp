#include "data/datasources/remote/attendance_api_client.h"

#include "core/errors/exceptions.h"
#include "data/datasources/remote/api_request.h"
#include "data/models/attendance_home_json.h"
#include "data/models/time_tracking_id_parser.h"

#include <charconv>
#include <cmath>

namespace corvantix {
namespace {

using nlohmann::ordered_json;

const QString kLocationRequired = QStringLiteral(
    "Location is required for this action. Please allow location access and enable location services, then try "
    "again.");
const QString kNoLocationService = QStringLiteral(
    "Your organisation requires your location for this action, and this computer has no location service. Ask "
    "your administrator to install it (the Debian package geoclue-2.0), then try again.");

}  // namespace

AttendanceApiClient::AttendanceApiClient(AttendanceAuthStorage& storage, LocationDataSource& location,
                                         std::unique_ptr<HttpClient> client, std::function<QDate()> today)
    : storage_(storage), location_(location), client_(std::move(client)), today_(std::move(today)) {}

QString AttendanceApiClient::coordinateText(double value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  QString text = QString::fromLatin1(buffer, static_cast<qsizetype>(end - buffer));
  if (error == std::errc() && std::isfinite(value) && !text.contains(QLatin1Char('.')) &&
      !text.contains(QLatin1Char('e'))) {
    text += QStringLiteral(".0");
  }
  return text;
}

QCoro::Task<AttendanceApiClient::Answer> AttendanceApiClient::call(QByteArray method, QString path,
                                                                   std::optional<ordered_json> body,
                                                                   std::optional<bool> locationRequired) {
  HttpRequest request = serviceRequest(storage_, method, std::move(path), QByteArray("application/json"));
  if (locationRequired) {
    const std::optional<GeoCoordinates> where = co_await location_.getCurrentCoordinates();
    if (where) {
      request.headers.append({"APP-LONGITUDE", coordinateText(where->longitude).toLatin1()});
      request.headers.append({"APP-LATITUDE", coordinateText(where->latitude).toLatin1()});
    } else if (*locationRequired) {
      // Nothing is sent; the user is told what would help.
      throw AttendanceApiException(location_.hasService() ? kLocationRequired : kNoLocationService);
    }
  }
  if (body) request.body = QByteArray::fromStdString(body->dump());
  const HttpResponse response = co_await client_->send(std::move(request));
  std::optional<ordered_json> root = answerObject(response.body);
  if (!root) {
    throw AttendanceApiException(QStringLiteral("Invalid server response (%1)").arg(response.status), response.status);
  }
  co_return Answer{response.status, std::move(*root)};
}

bool AttendanceApiClient::confirmed(const Answer& answer) {
  if (answer.status == 403) {
    throw AttendanceApiException(serverMessage(answer.root).value_or(QStringLiteral("Forbidden")), 403);
  }
  if (answer.status >= 400) {
    throw AttendanceApiException(serverMessage(answer.root).value_or(QStringLiteral("Request failed")), answer.status);
  }
  const auto status = answer.root.find("status");
  return (status != answer.root.end() && status->is_boolean() && status->get<bool>()) || answer.status == 200;
}

std::vector<SelectBoxItemModel> AttendanceApiClient::items(const Answer& answer) const {
  const auto data = answer.root.find("data");
  if (data == answer.root.end() || !data->is_array()) {
    throw AttendanceApiException(serverMessage(answer.root).value_or(QStringLiteral("Failed to load attendance")),
                                 answer.status);
  }
  std::vector<SelectBoxItemModel> result;
  for (const ordered_json& element : *data) {
    if (!element.is_object()) continue;
    SelectBoxItemModel item;
    item.id = TimeTrackingIdParser::parse(element.value("id", ordered_json()));
    if (auto it = element.find("name"); it != element.end() && it->is_string()) {
      item.name = QString::fromStdString(it->get<std::string>());
    }
    if (auto it = element.find("title"); it != element.end() && it->is_string()) {
      item.title = QString::fromStdString(it->get<std::string>());
    }
    result.push_back(std::move(item));
  }
  return result;
}

QCoro::Task<AttendanceHomeModel> AttendanceApiClient::fetchHome() {
  const Answer answer = co_await call("GET", QStringLiteral("home"), std::nullopt, std::nullopt);
  if (auto data = answer.root.find("data"); data != answer.root.end() && data->is_object()) {
    co_return attendanceHomeFrom(*data, today_());
  }
  if (answer.root.contains("attendance")) co_return attendanceHomeFrom(answer.root, today_());
  throw AttendanceApiException(serverMessage(answer.root).value_or(QStringLiteral("Failed to load attendance")),
                               answer.status);
}

QCoro::Task<std::optional<qint64>> AttendanceApiClient::clockIn(bool confirm, bool locationRequired,
                                                                std::optional<qint64> professionId,
                                                                std::optional<qint64> siteId) {
  ordered_json body = ordered_json::object();
  body["platform"] = "desktop_tracker";
  if (professionId) body["profession_id"] = *professionId;
  if (professionId || confirm) body["confirm"] = confirm;
  if (professionId) body["site_id"] = siteId ? ordered_json(*siteId) : ordered_json();
  const Answer answer = co_await call("POST", QStringLiteral("attendance/clock-in"), std::move(body), locationRequired);
  (void)confirmed(answer);
  const auto data = answer.root.find("data");
  co_return TimeTrackingIdParser::parse(data != answer.root.end() ? *data : answer.root);
}

QCoro::Task<bool> AttendanceApiClient::clockOut(std::optional<double> activeTime, std::optional<QString> clockOutTime,
                                                std::optional<double> idleTime, bool locationRequired,
                                                std::optional<QString> reason) {
  ordered_json body = ordered_json::object();
  if (idleTime) body["idle_time"] = *idleTime;
  if (activeTime) body["active_time"] = *activeTime;
  if (reason && !reason->isEmpty()) body["attendance_reason"] = reason->toStdString();
  if (clockOutTime && !clockOutTime->isEmpty()) body["clock_out_time"] = clockOutTime->toStdString();
  const Answer answer =
      co_await call("POST", QStringLiteral("attendance/clock-out"), std::move(body), locationRequired);
  (void)confirmed(answer);
  const auto data = answer.root.find("data");
  if (data == answer.root.end() || !data->is_object()) co_return false;
  const auto required = data->find("reason_required");
  co_return required != data->end() && required->is_boolean() && required->get<bool>();
}

QCoro::Task<bool> AttendanceApiClient::takeBreak(bool locationRequired) {
  const Answer answer =
      co_await call("POST", QStringLiteral("attendance/break"), ordered_json::object(), locationRequired);
  co_return confirmed(answer);
}

QCoro::Task<std::vector<SelectBoxItemModel>> AttendanceApiClient::fetchSites() {
  const Answer answer = co_await call("GET", QStringLiteral("select/employeeFilledSites"), std::nullopt, std::nullopt);
  co_return items(answer);
}

QCoro::Task<std::vector<SelectBoxItemModel>> AttendanceApiClient::fetchProfessions(qint64 siteId) {
  const Answer answer =
      co_await call("GET", QStringLiteral("select/siteProfessions?site_id=%1").arg(siteId), std::nullopt, std::nullopt);
  co_return items(answer);
}

}  // namespace corvantix
