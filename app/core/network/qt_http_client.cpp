#include "core/network/qt_http_client.h"

#include "core/errors/exceptions.h"
#include "core/network/desktop_proxy_factory.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>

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

}  // namespace

QtHttpClient::QtHttpClient() {
  manager_.setProxyFactory(new DesktopProxyFactory());
  manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  manager_.setTransferTimeout(kTimeoutMs);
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
  co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(kTimeoutMs * 3));
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Codes below 200 are failures of the connection or the proxy, even when
  // part of an answer arrived (a connection closed mid-answer); from 200 on
  // they stand for HTTP statuses, which are answers.
  const bool transportFailure = reply->error() != QNetworkReply::NoError && reply->error() < 200;
  if (!status.isValid() || transportFailure) {
    if (reply->isRunning()) reply->abort();
    throwFor(*reply);
  }
  HttpResponse response;
  response.status = status.toInt();
  for (const auto& pair : reply->rawHeaderPairs()) response.headers.append(pair);
  response.body = reply->readAll();
  co_return response;
}

}  // namespace corvantix
