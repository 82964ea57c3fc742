#include "core/errors/exceptions.h"
#include "core/network/qt_http_client.h"
#include "core/network/retry_http_client.h"
#include "data/datasources/remote/attendance_auth_service.h"
#include "flaky_http_server.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

class AuthServiceTest : public ::testing::Test {
 protected:
  template <typename T>
  testing::TaskProbe<T> drive(QCoro::Task<T> task,
                              std::chrono::milliseconds virtualStep = std::chrono::milliseconds(0)) {
    testing::TaskProbe<T> probe(std::move(task));
    QDeadlineTimer deadline(5000);
    while (!probe.done() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      clock.advance(virtualStep);
    }
    EXPECT_TRUE(probe.done());
    return probe;
  }
  QString failureOf(QCoro::Task<> task) {
    auto probe = drive(std::move(task));
    try {
      probe.rethrow();
    } catch (const AttendanceAuthException& e) {
      return e.message();
    }
    return QStringLiteral("<no failure>");
  }
  QString loginFailure() {
    return failureOf([this]() -> QCoro::Task<> { co_await service.login(base, "ana@example.org", "pw", " ACME "); }());
  }

  testing::FlakyHttpServer server;
  testing::VirtualClock clock;
  NetworkStatusReporter reporter;
  AttendanceAuthService service{std::make_unique<RetryHttpClient>(std::make_unique<QtHttpClient>(), clock, reporter),
                                clock};
  QString base = server.url("/api/application/");
};

TEST_F(AuthServiceTest, SignInReadsTheUserAndSendsNoToken) {
  server.respondWith(200, R"({"data": {"token": "tok-9", "model": {"id": 5, "firstName": "Ana"}}})");
  auto probe = drive(service.login(base, "ana@example.org", "s3cret!", "  ACME "));
  probe.rethrow();
  EXPECT_EQ(probe.value().id, 5);
  EXPECT_EQ(probe.value().firstName, QStringLiteral("Ana"));
  EXPECT_EQ(probe.value().token, QStringLiteral("tok-9"));
  ASSERT_EQ(server.requests.size(), 1);
  const auto& request = server.requests.front();
  EXPECT_EQ(request.path, "/api/application/auth/login");
  EXPECT_EQ(request.body, R"({"email":"ana@example.org","password":"s3cret!"})");
  EXPECT_TRUE(request.headers.contains("Service-Code: ACME\r\n"));
  EXPECT_TRUE(request.headers.contains("Accept: application/json"));
  EXPECT_FALSE(request.headers.toLower().contains("authorization"));
}

TEST_F(AuthServiceTest, SignInRefusalsBecomeSentences) {
  struct Case {
    int status;
    const char* body;
    const char* message;
  };
  const std::vector<Case> cases = {
      {401, "{}", "Invalid credentials"},
      {406, R"({"message": "bad"})", "Please enter a valid service code"},
      {500, "<html><body>Server Error</body></html>", "An error occurred, please try again later"},
      {422, R"({"error": "Too many attempts"})", "Too many attempts"},
      {403, R"({"message": "Account locked", "error": "x"})", "Account locked"},
      {418, "{}", "Login failed (418)"},
      {200, R"({"data": {"token": ""}})", "No token received from server."},
      {200, R"([1, 2])", "An error occurred, please try again later"},
  };
  for (const auto& c : cases) {
    server.respondWith(c.status, c.body);
    EXPECT_EQ(loginFailure(), QString::fromLatin1(c.message)) << c.status << " " << c.body;
  }
}

TEST_F(AuthServiceTest, RecoveryCallsSucceedOn2xxAndExplainRefusals) {
  server.respondWith(204, "");
  EXPECT_EQ(failureOf(service.forgotPassword(base, "ana@example.org", "")), "<no failure>");
  EXPECT_EQ(server.requests.back().path, "/api/application/auth/forgot-password");
  EXPECT_FALSE(server.requests.back().headers.contains("Service-Code")) << "no code, no header";

  struct Case {
    int status;
    const char* body;
    const char* message;
  };
  const std::vector<Case> cases = {
      {406, "{}", "Please enter a valid service code"},
      {422, R"({"data": {"message": "Code expired"}})", "Code expired"},
      {422, R"({"data": {"error": "Wrong code"}})", "Wrong code"},
      {500, "<html/>", "An error occurred, please try again later"},
      {400, "{}", "Request failed (400)"},
  };
  for (const auto& c : cases) {
    server.respondWith(c.status, c.body);
    EXPECT_EQ(failureOf(service.verifyOtp(base, "ana@example.org", "123456", "ACME")), QString::fromLatin1(c.message))
        << c.status;
  }
  server.respondWith(200, "{}");
  EXPECT_EQ(failureOf(service.resetPassword(base, "a@b.c", "123456", "Abcdefg1!", "Abcdefg1!", "ACME")),
            "<no failure>");
  EXPECT_EQ(server.requests.back().body,
            R"({"email":"a@b.c","otp":"123456","password":"Abcdefg1!","password_confirmation":"Abcdefg1!"})");
}

TEST_F(AuthServiceTest, GivesUpAfterThirtySeconds) {
  server.hang(true);
  auto probe = drive(service.login(base, "a@b.c", "pw", ""), std::chrono::milliseconds(500));
  EXPECT_THROW(probe.rethrow(), TimeoutException);
  EXPECT_GE(clock.elapsedMs(), 30000);
}

}  // namespace
}  // namespace corvantix
