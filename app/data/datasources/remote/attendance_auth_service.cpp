#include "data/datasources/remote/attendance_auth_service.h"

#include "core/async/run_detached.h"
#include "core/errors/exceptions.h"
#include "core/logging/log.h"
#include "core/network/attendance_api_config.h"
#include "core/util/bounded_json.h"

namespace corvantix {
namespace {

using nlohmann::ordered_json;

const QString kGeneric = QStringLiteral("An error occurred, please try again later");

ordered_json parseObject(const QByteArray& body) {
  ordered_json json = parseBoundedJson(body.toStdString());
  if (!json.is_object()) return ordered_json(nullptr);
  return json;
}

std::optional<QString> textAt(const ordered_json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

// A password or a recovery code goes to the service over HTTPS only (or on
// this computer).
void requireSecure(const QString& baseUrl) {
  if (const auto refusal = AttendanceApiConfig::refusalFor(baseUrl)) {
    qCWarning(lcAuth).noquote() << "sign-in request not sent:" << *refusal;
    throw AttendanceAuthException(*refusal);
  }
}

}  // namespace

QCoro::Task<HttpResponse> AttendanceAuthService::post(QString url, ordered_json body, QString serviceCode) {
  HttpRequest request;
  request.method = "POST";
  request.url = QUrl(url);
  request.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"}};
  const QString code = serviceCode.trimmed();
  if (!code.isEmpty()) request.headers.append({"Service-Code", code.toUtf8()});
  request.body = QByteArray::fromStdString(body.dump());
  // The 30 s limit: a request still running then is abandoned.
  auto response = std::make_shared<HttpResponse>();
  auto send = [](HttpClient& client, HttpRequest request, std::shared_ptr<HttpResponse> out) -> QCoro::Task<> {
    *out = co_await client.send(std::move(request));
  };
  co_await withTimeout(scheduler_, kLimit, send(*client_, std::move(request), response));
  co_return *response;
}

QCoro::Task<LoggedInUser> AttendanceAuthService::login(QString baseUrl, QString email, QString password,
                                                       QString serviceCode) {
  requireSecure(baseUrl);
  ordered_json body{{"email", email.toStdString()}, {"password", password.toStdString()}};
  const HttpResponse response = co_await post(baseUrl + QStringLiteral("auth/login"), std::move(body), serviceCode);
  const ordered_json root = parseObject(response.body);
  if (root.is_null()) throw AttendanceAuthException(kGeneric);
  if (response.status != 200) {
    if (response.status == 401) throw AttendanceAuthException(QStringLiteral("Invalid credentials"));
    if (response.status == 406) throw AttendanceAuthException(QStringLiteral("Please enter a valid service code"));
    if (auto message = textAt(root, "message")) throw AttendanceAuthException(*message);
    if (auto error = textAt(root, "error")) throw AttendanceAuthException(*error);
    throw AttendanceAuthException(QStringLiteral("Login failed (%1)").arg(response.status));
  }
  const auto dataIt = root.find("data");
  const ordered_json data = dataIt != root.end() && dataIt->is_object() ? *dataIt : ordered_json::object();
  const QString token = textAt(data, "token").value_or(QString());
  if (token.isEmpty()) throw AttendanceAuthException(QStringLiteral("No token received from server."));
  const auto modelIt = data.find("model");
  ordered_json model = modelIt != data.end() && modelIt->is_object() ? *modelIt : ordered_json::object();
  model["token"] = token.toStdString();
  co_return *LoggedInUser::fromJson(model);
}

QCoro::Task<> AttendanceAuthService::recoveryCall(QString baseUrl, QString path, ordered_json body,
                                                  QString serviceCode) {
  requireSecure(baseUrl);
  const HttpResponse response = co_await post(baseUrl + path, std::move(body), serviceCode);
  if (response.status >= 200 && response.status < 300) co_return;
  if (response.status == 406) throw AttendanceAuthException(QStringLiteral("Please enter a valid service code"));
  const ordered_json root = parseObject(response.body);
  if (root.is_null()) throw AttendanceAuthException(kGeneric);
  const auto dataIt = root.find("data");
  const ordered_json data = dataIt != root.end() && dataIt->is_object() ? *dataIt : ordered_json::object();
  for (const auto& [object, key] : {std::pair{&root, "message"}, std::pair{&root, "error"}, std::pair{&data, "message"},
                                    std::pair{&data, "error"}}) {
    if (auto text = textAt(*object, key)) throw AttendanceAuthException(*text);
  }
  throw AttendanceAuthException(QStringLiteral("Request failed (%1)").arg(response.status));
}

QCoro::Task<> AttendanceAuthService::forgotPassword(QString baseUrl, QString email, QString serviceCode) {
  return recoveryCall(baseUrl, QStringLiteral("auth/forgot-password"), ordered_json{{"email", email.toStdString()}},
                      serviceCode);
}

QCoro::Task<> AttendanceAuthService::verifyOtp(QString baseUrl, QString email, QString code, QString serviceCode) {
  return recoveryCall(baseUrl, QStringLiteral("auth/verify-otp"),
                      ordered_json{{"email", email.toStdString()}, {"otp", code.toStdString()}}, serviceCode);
}

QCoro::Task<> AttendanceAuthService::resetPassword(QString baseUrl, QString email, QString code, QString password,
                                                   QString confirmation, QString serviceCode) {
  return recoveryCall(baseUrl, QStringLiteral("auth/reset-password"),
                      ordered_json{{"email", email.toStdString()},
                                   {"otp", code.toStdString()},
                                   {"password", password.toStdString()},
                                   {"password_confirmation", confirmation.toStdString()}},
                      serviceCode);
}

}  // namespace corvantix
