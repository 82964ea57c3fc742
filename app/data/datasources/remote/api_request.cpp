#include "data/datasources/remote/api_request.h"

#include "core/errors/exceptions.h"
#include "core/logging/log.h"
#include "core/network/attendance_api_config.h"
#include "core/util/bounded_json.h"

namespace corvantix {

HttpRequest serviceRequest(const AttendanceAuthStorage& storage, const QByteArray& method, QString path,
                           const std::optional<QByteArray>& contentType) {
  QString base = storage.baseUrl();
  // Nothing, the token least of all, goes to a service spoken to in the clear.
  if (const auto refusal = AttendanceApiConfig::refusalFor(base)) {
    qCWarning(lcHttp).noquote() << "request not sent:" << *refusal;
    throw AttendanceApiException(*refusal);
  }
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
  HttpRequest request;
  request.method = method;
  request.url = QUrl(base + path);
  request.headers.append({QByteArray("Accept"), QByteArray("*/*")});
  if (contentType) request.headers.append({QByteArray("Content-Type"), *contentType});
  request.headers.append({QByteArray("X-Lang"), storage.language().toUtf8()});
  if (const auto token = storage.token(); token && !token->isEmpty()) {
    request.headers.append({QByteArray("Authorization"), "Bearer " + token->toUtf8()});
  }
  if (const QString code = storage.serviceCode(); !code.isEmpty()) {
    request.headers.append({QByteArray("Service-Code"), code.toUtf8()});
  }
  return request;
}

std::optional<nlohmann::ordered_json> answerObject(const QByteArray& body) {
  nlohmann::ordered_json json = parseBoundedJson(body.toStdString());
  if (json.is_discarded()) return std::nullopt;
  if (!json.is_object()) return nlohmann::ordered_json::object();
  return std::move(json);
}

std::optional<QString> serverMessage(const nlohmann::ordered_json& root) {
  const auto text = [](const nlohmann::ordered_json& v) {
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
  };
  if (auto it = root.find("message"); it != root.end() && !it->is_null()) return text(*it);
  if (auto data = root.find("data"); data != root.end() && data->is_object()) {
    if (auto it = data->find("message"); it != data->end() && !it->is_null()) return text(*it);
  }
  return std::nullopt;
}

}  // namespace corvantix
