#pragma once

#include "core/network/http_client.h"

#include <QNetworkAccessManager>

namespace corvantix {

// The platform client: QNetworkAccessManager with a 20 s transfer time-out,
// the desktop proxy rule and at most 5 redirects. Failures become
// SocketException, TlsException, ConnectionTimeoutException,
// HttpClientException or IoException.
class QtHttpClient final : public HttpClient {
 public:
  static constexpr int kTimeoutMs = 20000;

  QtHttpClient();
  QCoro::Task<HttpResponse> send(HttpRequest request) override;

 private:
  QNetworkAccessManager manager_;
};

}  // namespace corvantix
