#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHttpMultiPart>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

namespace corvantix {

struct HttpRequest {
  QByteArray method = "GET";
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;  // sent in this order
  QByteArray body;
  // A multipart body instead of `body`; such a request is never retried.
  std::shared_ptr<QHttpMultiPart> multipart;

  [[nodiscard]] bool isPlain() const { return !multipart; }
};

struct HttpResponse {
  int status = 0;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
};

// Sends one request. Any HTTP status is an answer; only failures to talk to
// the server are thrown, typed by kind (core/errors/exceptions.h).
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual QCoro::Task<HttpResponse> send(HttpRequest request) = 0;
};

}  // namespace corvantix
