#pragma once

#include "core/network/http_client.h"
#include "data/datasources/remote/attendance_auth_storage.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace corvantix {

// A request to the stored service: the base URL (with "/" added when
// missing) joined with `path` (leading "/" dropped), then the headers
// "Accept: */*", [`contentType` when given], "X-Lang", "Authorization"
// (with a token) and "Service-Code" (when one is stored), in that order.
HttpRequest serviceRequest(const AttendanceAuthStorage& storage, const QByteArray& method, QString path,
                           const std::optional<QByteArray>& contentType = std::nullopt);

// A service answer's body as an object: JSON that is not an object reads as
// an empty one; a body that is not JSON at all gives nothing.
std::optional<nlohmann::ordered_json> answerObject(const QByteArray& body);

// The root's "message", else the "message" of its "data" object.
std::optional<QString> serverMessage(const nlohmann::ordered_json& root);

}  // namespace corvantix
