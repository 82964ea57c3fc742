#include "core/network/retry_http_client.h"

#include "core/errors/exceptions.h"
#include "core/logging/log.h"
#include "core/network/qt_http_client.h"

#include <cxxabi.h>

#include <exception>
#include <typeinfo>

namespace corvantix {
namespace {

QString typeNameOf(const std::exception& e) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  QString text = QString::fromUtf8(status == 0 && name ? name : typeid(e).name());
  std::free(name);
  return text.section(QStringLiteral("::"), -1);
}

}  // namespace

RetryHttpClient::RetryHttpClient(std::unique_ptr<HttpClient> inner, Scheduler& scheduler,
                                 NetworkStatusReporter& reporter)
    : inner_(std::move(inner)), scheduler_(scheduler), reporter_(reporter) {}

QCoro::Task<HttpResponse> RetryHttpClient::send(HttpRequest request) {
  constexpr int kAttempts = 3;
  for (int attempt = 1;; ++attempt) {
    std::exception_ptr failure;
    bool retryable = false;
    QString errorType;
    try {
      HttpResponse response = co_await inner_->send(request);
      reporter_.reportReachable();
      co_return response;
    } catch (const SocketException& e) {
      failure = std::current_exception();
      retryable = true;
      errorType = typeNameOf(e);
    } catch (const TlsException& e) {
      failure = std::current_exception();
      retryable = true;
      errorType = typeNameOf(e);
    }
    // Only socket and TLS failures reach this point; others went straight up.
    if (!retryable || !request.isPlain() || attempt == kAttempts) {
      reporter_.reportUnreachable();
      std::rethrow_exception(failure);
    }
    qCInfo(lcHttp).noquote().nospace() << "Connection failed (" << errorType << "), retry " << attempt << "/"
                                       << (kAttempts - 1) << ": " << request.method << " "
                                       << request.url.toString(QUrl::RemoveUserInfo);
    co_await scheduler_.delay(std::chrono::milliseconds(attempt == 1 ? 500 : 1500));
  }
}

std::unique_ptr<HttpClient> createDesktopHttpClient(Scheduler& scheduler) {
  return std::make_unique<RetryHttpClient>(std::make_unique<QtHttpClient>(), scheduler);
}

}  // namespace corvantix
