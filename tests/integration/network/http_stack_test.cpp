#include "core/errors/exceptions.h"
#include "core/network/connectivity.h"
#include "core/network/qt_http_client.h"
#include "core/network/retry_http_client.h"
#include "flaky_http_server.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

QStringList g_log;
void capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
  if (QByteArray(context.category) == "HTTP") g_log << message;
}

class HttpStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    previous_ = qInstallMessageHandler(capture);
    reporter.reportReachable();
  }
  void TearDown() override { qInstallMessageHandler(previous_); }

  // Runs a request to its end: real network events, virtual retry waits.
  template <typename T>
  T finish(QCoro::Task<T> task) {
    testing::TaskProbe<T> probe(std::move(task));
    QDeadlineTimer deadline(10000);
    while (!probe.done() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      clock.advance(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(probe.done());
    probe.rethrow();
    return probe.value();
  }

  HttpRequest get(const QString& path) {
    HttpRequest request;
    request.url = QUrl(server.url(path));
    return request;
  }

  testing::FlakyHttpServer server;
  testing::VirtualClock clock;
  NetworkStatusReporter reporter;
  RetryHttpClient client{std::make_unique<QtHttpClient>(), clock, reporter};
  QtMessageHandler previous_ = nullptr;
};

TEST_F(HttpStackTest, TwoDroppedConnectionsAreRetriedAndLogged) {
  server.closeNext(2);
  server.respondWith(200, R"({"ok":true})");
  const HttpResponse response = finish(client.send(get("/api/home")));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, R"({"ok":true})");
  EXPECT_EQ(server.dropped, 2);
  EXPECT_EQ(server.requests.size(), 1);
  ASSERT_EQ(g_log.size(), 2) << g_log.join('\n').toStdString();
  EXPECT_EQ(g_log[0], "Connection failed (SocketException), retry 1/2: GET " + server.url("/api/home"));
  EXPECT_TRUE(g_log[1].startsWith("Connection failed (SocketException), retry 2/2: GET "));
  EXPECT_GE(clock.elapsedMs(), 2000) << "500 ms and 1500 ms of waiting";
  EXPECT_TRUE(reporter.reachable());
}

TEST_F(HttpStackTest, ThreeDroppedConnectionsFailAndTurnTheStateOffline) {
  ConnectivityService service;
  ConnectivityCubit connectivity(service, reporter);
  finish([]() -> QCoro::Task<bool> { co_return true; }());  // let the cubit seed
  EXPECT_FALSE(connectivity.state().isOffline());

  server.closeNext(3);
  EXPECT_THROW(finish(client.send(get("/x"))), SocketException);
  EXPECT_EQ(server.dropped, 3);
  EXPECT_FALSE(reporter.reachable());
  EXPECT_TRUE(connectivity.state().isOffline());

  // Any answer, a 500 included, means the server is reachable again.
  server.respondWith(500, "<html>oops</html>");
  EXPECT_EQ(finish(client.send(get("/x"))).status, 500);
  EXPECT_TRUE(reporter.reachable());
  EXPECT_FALSE(connectivity.state().isOffline());
}

TEST_F(HttpStackTest, MultipartUploadsAreNeverRetried) {
  server.closeNext(1);
  HttpRequest request = get("/upload");
  request.method = "POST";
  request.multipart = std::make_shared<QHttpMultiPart>(QHttpMultiPart::FormDataType);
  QHttpPart part;
  part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"field\"");
  part.setBody("value");
  request.multipart->append(part);
  EXPECT_THROW(finish(client.send(request)), SocketException);
  EXPECT_EQ(server.dropped, 1);
  EXPECT_TRUE(g_log.isEmpty());
  EXPECT_FALSE(reporter.reachable());
}

TEST_F(HttpStackTest, RequestsCarryMethodHeadersInOrderAndBody) {
  HttpRequest request = get("/api/application/attendance/break");
  request.method = "POST";
  request.headers = {{"Service-Code", "ACME"}, {"X-Lang", "en"}, {"Accept", "application/json"}};
  request.body = R"({"action":"start"})";
  EXPECT_EQ(finish(client.send(request)).status, 200);
  ASSERT_EQ(server.requests.size(), 1);
  const auto& got = server.requests.front();
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/api/application/attendance/break");
  EXPECT_EQ(got.body, R"({"action":"start"})");
  EXPECT_LT(got.headers.indexOf("Service-Code: ACME"), got.headers.indexOf("X-Lang: en"));
  EXPECT_LT(got.headers.indexOf("X-Lang: en"), got.headers.indexOf("Accept: application/json"));
}

}  // namespace
}  // namespace corvantix
