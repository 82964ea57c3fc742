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

}  // namespace

QtHttpClient::QtHttpClient(int timeoutMs) : timeoutMs_(timeoutMs) {
  manager_.setProxyFactory(new DesktopProxyFactory());
  manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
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
  QNetworkRequest networkRequest(request.url);
  for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
  networkRequest.setMaximumRedirectsAllowed(5);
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
