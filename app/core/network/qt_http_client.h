#pragma once

#include "core/network/http_client.h"

#include <QNetworkAccessManager>

namespace corvantix {

// The platform client: QNetworkAccessManager with a 20 s transfer time-out,
// the desktop proxy rule and at most 5 redirects, followed here: never from
// HTTPS to HTTP, and without the credential headers (Authorization, Cookie)
// once a redirect leaves the request's origin. Failures become
// SocketException, TlsException, ConnectionTimeoutException,
// HttpClientException or IoException. A time-out where the server cannot
// even be connected to (a firewall that drops packets) is a connection
// failure, a SocketException; a connected server that does not answer in
// time gives a ConnectionTimeoutException.
class QtHttpClient final : public HttpClient {
 public:
  static constexpr int kTimeoutMs = 20000;

  // `timeoutMs`: how long a transfer may stall (tests shorten it).
  explicit QtHttpClient(int timeoutMs = kTimeoutMs);
  QCoro::Task<HttpResponse> send(HttpRequest request) override;

 private:
  // Whether a connection to the request's first hop (its proxy, or the
  // host) can be made now, within `limit`.
  QCoro::Task<bool> canConnect(QUrl url, std::chrono::milliseconds limit);
  // One request, no redirect followed.
  QCoro::Task<HttpResponse> sendOnce(const HttpRequest& request);
  static QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name);

  QNetworkAccessManager manager_;
  int timeoutMs_;
};

}  // namespace corvantix
