#pragma once

#include "core/network/http_client.h"
#include "core/time/scheduler.h"
#include "data/models/logged_in_user.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace corvantix {

// Sign-in and password recovery. Every call takes the base URL, sends no
// token and gives up after 30 s. Refusals are AttendanceAuthException with
// the user-facing message.
class AttendanceAuthService {
 public:
  static constexpr std::chrono::seconds kLimit{30};

  AttendanceAuthService(std::unique_ptr<HttpClient> client, Scheduler& scheduler)
      : client_(std::move(client)), scheduler_(scheduler) {}

  QCoro::Task<LoggedInUser> login(QString baseUrl, QString email, QString password, QString serviceCode);
  QCoro::Task<> forgotPassword(QString baseUrl, QString email, QString serviceCode);
  QCoro::Task<> verifyOtp(QString baseUrl, QString email, QString code, QString serviceCode);
  QCoro::Task<> resetPassword(QString baseUrl, QString email, QString code, QString password, QString confirmation,
                              QString serviceCode);

 private:
  QCoro::Task<HttpResponse> post(QString url, nlohmann::ordered_json body, QString serviceCode);
  QCoro::Task<> recoveryCall(QString baseUrl, QString path, nlohmann::ordered_json body, QString serviceCode);

  std::unique_ptr<HttpClient> client_;
  Scheduler& scheduler_;
};

}  // namespace corvantix
