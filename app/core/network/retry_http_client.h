#pragma once

#include "core/network/http_client.h"
#include "core/network/network_status_reporter.h"
#include "core/time/scheduler.h"

#include <memory>

namespace corvantix {

// Retries a plain request after a socket or TLS failure: at most 3 attempts,
// waiting 500 ms and then 1500 ms. Multipart requests are never retried.
// Any answer marks the server reachable; a final socket or TLS failure marks
// it unreachable.
class RetryHttpClient final : public HttpClient {
 public:
  RetryHttpClient(std::unique_ptr<HttpClient> inner, Scheduler& scheduler,
                  NetworkStatusReporter& reporter = NetworkStatusReporter::instance());
  QCoro::Task<HttpResponse> send(HttpRequest request) override;

 private:
  std::unique_ptr<HttpClient> inner_;
  Scheduler& scheduler_;
  NetworkStatusReporter& reporter_;
};

// Forwards every request unchanged to the retrying client.
class LoggingHttpClient final : public HttpClient {
 public:
  explicit LoggingHttpClient(std::unique_ptr<HttpClient> inner) : inner_(std::move(inner)) {}
  QCoro::Task<HttpResponse> send(HttpRequest request) override { return inner_->send(std::move(request)); }

 private:
  std::unique_ptr<HttpClient> inner_;
};

// A fresh retrying client over a new platform client.
std::unique_ptr<HttpClient> createDesktopHttpClient(Scheduler& scheduler);

}  // namespace corvantix
