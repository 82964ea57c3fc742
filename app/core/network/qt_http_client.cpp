#include "core/network/qt_http_client.h"

#include "core/errors/exceptions.h"
#include "core/network/desktop_proxy_factory.h"

#include <QCoro/QCoroAbstractSocket>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpSocket>

#include <algorithm>

#include <memory>

namespace corvantix {
namespace {

[[noreturn]] void throwFor(QNetworkReply& reply) {
  const QString what = reply.errorString();
  switch (reply.error()) {
    case QNetworkReply::SslHandshakeFailedError:
      throw TlsException(what);
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:  // the transfer time-out aborts this way
      throw ConnectionTimeoutException(what);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
      throw SocketException(what);
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
      throw HttpClientException(what);
    default:
      throw IoException(what);
  }
}

constexpr int kProbeLimitMs = 3000;
constexpr int kMaxRedirects = 5;

int defaultPort(const QUrl& url) {
  return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Headers that carry the user's credentials: they go to the origin they were
// meant for and never to another one a redirect names.
bool isCredential(const QByteArray& name) {
  return name.compare("Authorization", Qt::CaseInsensitive) == 0 || name.compare("Cookie", Qt::CaseInsensitive) == 0 ||
         name.compare("Proxy-Authorization", Qt::CaseInsensitive) == 0;
}

}  // namespace

QtHttpClient::QtHttpClient(int timeoutMs) : timeoutMs_(timeoutMs) {
  manager_.setProxyFactory(new DesktopProxyFactory());
  // Redirects are followed here, not by the toolkit: it would carry the
  // Authorization header to whatever host a redirect names.
  manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  manager_.setTransferTimeout(timeoutMs);
}

QCoro::Task<bool> QtHttpClient::canConnect(QUrl url, std::chrono::milliseconds limit) {
  QString host = url.host();
  int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
  const QList<QNetworkProxy> proxies = manager_.proxyFactory()->queryProxy(QNetworkProxyQuery(url));
  if (!proxies.isEmpty() && proxies.first().type() != QNetworkProxy::NoProxy) {
    host = proxies.first().hostName();
    port = proxies.first().port();
  }
  QTcpSocket socket;
  socket.setProxy(QNetworkProxy::NoProxy);
  socket.connectToHost(host, static_cast<quint16>(port));
  const bool connected = co_await qCoro(socket).waitForConnected(limit);
  socket.abort();
  co_return connected;
}

QCoro::Task<HttpResponse> QtHttpClient::send(HttpRequest request) {
  for (int redirects = 0;; ++redirects) {
    HttpResponse response = co_await sendOnce(request);
    const QByteArray location =
        isRedirect(response.status) ? headerValue(response.headers, QByteArrayLiteral("Location")) : QByteArray();
    if (location.isEmpty()) co_return response;
    if (redirects == kMaxRedirects) throw HttpClientException(QStringLiteral("Too many redirects"));
    const QUrl next = request.url.resolved(QUrl::fromEncoded(location));
    const QString scheme = next.scheme().toLower();
    if (!next.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
      throw HttpClientException(QStringLiteral("Redirected to an address that is not a web address"));
    }
    if (request.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        scheme != QLatin1String("https")) {
      throw HttpClientException(QStringLiteral("Insecure redirect from HTTPS to HTTP refused"));
    }
    // Followed without the credentials when it leaves the origin: the token
    // is the service's, not a storage's or a CDN's. Once dropped, they stay
    // dropped for the rest of the chain.
    if (!sameOrigin(next, request.url)) {
      request.headers.removeIf([](const QPair<QByteArray, QByteArray>& header) { return isCredential(header.first); });
    }
    // A request that sends something is carried on only by 307 and 308, as
    // it was: followed as a GET (301, 302, 303), the GET's answer would be
    // taken for the request's own (a batch counted as delivered).
    const bool reads = request.method == "GET" || request.method == "HEAD";
    if (!reads && response.status != 307 && response.status != 308) {
      throw HttpClientException(QStringLiteral("The request was redirected (%1); not sent again").arg(response.status));
    }
    if (request.multipart) {
      // An upload's parts are read once; it is not sent a second time.
      throw HttpClientException(QStringLiteral("An upload was redirected; not sent again"));
    }
    request.url = next;
  }
}

QByteArray QtHttpClient::headerValue(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

QCoro::Task<HttpResponse> QtHttpClient::sendOnce(const HttpRequest& request) {
  QNetworkRequest networkRequest(request.url);
  for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
  networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  QNetworkReply* raw = request.multipart
                           ? manager_.sendCustomRequest(networkRequest, request.method, request.multipart.get())
                           : manager_.sendCustomRequest(networkRequest, request.method, request.body);
  std::unique_ptr<QNetworkReply> reply(raw);
  co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(timeoutMs_ * 3));
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Codes below 200 are failures of the connection or the proxy, even when
  // part of an answer arrived (a connection closed mid-answer); from 200 on
  // they stand for HTTP statuses, which are answers.
  const bool transportFailure = reply->error() != QNetworkReply::NoError && reply->error() < 200;
  if (!status.isValid() || transportFailure) {
    if (reply->isRunning()) reply->abort();
    const bool timedOut =
        reply->error() == QNetworkReply::TimeoutError || reply->error() == QNetworkReply::OperationCanceledError;
    if (timedOut) {
      // The reply cannot tell a connection that never completed from a
      // request nobody answered; a fresh connection attempt can.
      const bool connectable =
          co_await canConnect(request.url, std::chrono::milliseconds(std::min(timeoutMs_, kProbeLimitMs)));
      if (!connectable)
        throw SocketException(QStringLiteral("Connection not established in time: ") + reply->errorString());
    }
    throwFor(*reply);
  }
  HttpResponse response;
  response.status = status.toInt();
  for (const auto& pair : reply->rawHeaderPairs()) response.headers.append(pair);
  response.body = reply->readAll();
  co_return response;
}

}  // namespace corvantix
