#include "core/errors/exceptions.h"
#include "core/network/qt_http_client.h"
#include "data/datasources/remote/attendance_api_client.h"
#include "data/datasources/remote/desktop_tracking_session_store.h"
#include "domain/repositories/attendance_repository.h"
#include "fixed_location.h"
#include "flaky_http_server.h"
#include "in_memory_credential_store.h"
#include "in_memory_preferences_store.h"
#include "task_runner.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::runToCompletion;

class AttendanceApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored without the trailing "/": the client adds it.
    preferences.setString("attendance_api_base_url", server.url("/api/application"));
    preferences.setString("attendance_service_code", "ACME");
    storage = runToCompletion(AttendanceAuthStorage::create(preferences, keyring));
    LoggedInUser user;
    user.id = 1;
    user.token = QStringLiteral("tok-1");
    runToCompletion(storage->saveUser(user));
    client = std::make_unique<AttendanceApiClient>(*storage, location, std::make_unique<QtHttpClient>(),
                                                   [] { return QDate(2026, 3, 2); });
  }
  template <typename T>
  QString failureOf(QCoro::Task<T> task) {
    try {
      runToCompletion(std::move(task));
    } catch (const AttendanceApiException& e) {
      return e.message() + (e.statusCode() ? QStringLiteral(" [%1]").arg(*e.statusCode()) : QString());
    }
    return QStringLiteral("<no failure>");
  }

  testing::FlakyHttpServer server;
  testing::InMemoryPreferencesStore preferences;
  std::shared_ptr<testing::InMemoryCredentialStore> keyring = std::make_shared<testing::InMemoryCredentialStore>();
  std::shared_ptr<AttendanceAuthStorage> storage;
  testing::FixedLocation location;
  std::unique_ptr<AttendanceApiClient> client;
};

TEST_F(AttendanceApiTest, HomeIsReadFromDataOrRootWithHeadersInOrder) {
  server.respondWith(200, R"({"data": {"user": {"name": "Ana"}, "attendance": {"status": 1, "clock_in": "08:00"}}})");
  const AttendanceHomeModel home = runToCompletion(client->fetchHome());
  EXPECT_EQ(home.attendance->status, AttendanceStatus::working);
  const auto& request = server.requests.back();
  EXPECT_EQ(request.path, "/api/application/home");
  const QByteArray h = request.headers;
  const QList<qsizetype> positions{h.indexOf("Accept: */*"), h.indexOf("Content-Type: application/json"),
                                   h.indexOf("X-Lang: en"), h.indexOf("Authorization: Bearer tok-1"),
                                   h.indexOf("Service-Code: ACME")};
  for (qsizetype i = 0; i < positions.size(); ++i) EXPECT_GE(positions[i], 0) << i;
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));

  server.respondWith(200, R"({"attendance": {"status": 3}})");
  EXPECT_EQ(runToCompletion(client->fetchHome()).attendance->status, AttendanceStatus::inBreak);
  server.respondWith(404, R"({"message": "No such employee"})");
  EXPECT_EQ(failureOf(client->fetchHome()), "No such employee [404]");
  server.respondWith(200, R"({"data": [1]})");
  EXPECT_EQ(failureOf(client->fetchHome()), "Failed to load attendance [200]");
  server.respondWith(500, "<html>down</html>");
  EXPECT_EQ(failureOf(client->fetchHome()), "Invalid server response (500) [500]");
}

TEST_F(AttendanceApiTest, ClockInBodiesAndTheTimeTrackingId) {
  server.respondWith(200, R"({"data": {"attendance": {"id": "812"}}})");
  EXPECT_EQ(runToCompletion(client->clockIn(false, false, std::nullopt, std::nullopt)), 812);
  EXPECT_EQ(server.requests.back().body, R"({"platform":"desktop_tracker"})");
  server.respondWith(200, R"({"data": 99})");
  EXPECT_EQ(runToCompletion(client->clockIn(false, false, 3, std::nullopt)), 99);
  EXPECT_EQ(server.requests.back().body,
            R"({"platform":"desktop_tracker","profession_id":3,"confirm":false,"site_id":null})");
  server.respondWith(403, R"({"message": "Not qualified for this job"})");
  EXPECT_EQ(failureOf(client->clockIn(true, false, std::nullopt, std::nullopt)), "Not qualified for this job [403]");
  EXPECT_EQ(server.requests.back().body, R"({"platform":"desktop_tracker","confirm":true})");
}

TEST_F(AttendanceApiTest, ClockOutAndBreakAnswers) {
  server.respondWith(201, R"({"status": false})");
  EXPECT_FALSE(runToCompletion(client->clockOut(120.0, std::nullopt, 30.0, false, std::nullopt)));
  EXPECT_EQ(server.requests.back().body, R"({"idle_time":30.0,"active_time":120.0})");
  server.respondWith(200, R"({"data": {"reason_required": true}})");
  EXPECT_TRUE(runToCompletion(
      client->clockOut(std::nullopt, QStringLiteral("17:05"), std::nullopt, false, QStringLiteral("Doctor"))));
  EXPECT_EQ(server.requests.back().body, R"({"attendance_reason":"Doctor","clock_out_time":"17:05"})");
  server.respondWith(403, "{}");
  EXPECT_EQ(failureOf(client->clockOut(std::nullopt, std::nullopt, std::nullopt, false, std::nullopt)),
            "Forbidden [403]");
  server.respondWith(201, R"({"status": true})");
  EXPECT_TRUE(runToCompletion(client->takeBreak(false)));
  server.respondWith(202, R"({"status": "yes"})");
  EXPECT_FALSE(runToCompletion(client->takeBreak(false)));
  server.respondWith(422, R"({"data": {"message": "Already on a break"}})");
  EXPECT_EQ(failureOf(client->takeBreak(false)), "Already on a break [422]");
}

TEST_F(AttendanceApiTest, LocationHeadersAndTheLocationRequiredRefusal) {
  const auto before = server.requests.size();
  EXPECT_EQ(failureOf(client->clockIn(false, true, std::nullopt, std::nullopt)),
            "Location is required for this action. Please allow location access and enable location services, then "
            "try again.");
  EXPECT_EQ(server.requests.size(), before) << "refused before any request";
  // No location service on this desktop: the sentence says what would help.
  location.service = false;
  EXPECT_EQ(failureOf(client->clockIn(false, true, std::nullopt, std::nullopt)),
            "Your organisation requires your location for this action, and this computer has no location service. "
            "Ask your administrator to install it (the Debian package geoclue-2.0), then try again.");
  EXPECT_EQ(server.requests.size(), before);
  location.service = true;

  location.coordinates = GeoCoordinates{48.8566, 2.0};
  server.respondWith(200, R"({"status": true})");
  EXPECT_TRUE(runToCompletion(client->takeBreak(true)));
  const QByteArray h = server.requests.back().headers;
  EXPECT_TRUE(h.contains("APP-LONGITUDE: 2.0\r\n"));
  EXPECT_TRUE(h.contains("APP-LATITUDE: 48.8566\r\n"));
  EXPECT_LT(h.indexOf("APP-LONGITUDE"), h.indexOf("APP-LATITUDE"));
  EXPECT_LT(h.indexOf("Service-Code"), h.indexOf("APP-LONGITUDE"));
  server.respondWith(200, R"({"data": []})");
  runToCompletion(client->fetchSites());  // not an attendance action: no location headers
  EXPECT_FALSE(server.requests.back().headers.contains("APP-LONGITUDE"));
}

TEST_F(AttendanceApiTest, SitesAndProfessions) {
  server.respondWith(200, R"({"data": [{"id": 4, "name": "Depot"}, 7, {"id": "5", "title": "Driver"}]})");
  const auto sites = runToCompletion(client->fetchSites());
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(sites[0], (SelectBoxItemModel{4, QStringLiteral("Depot"), std::nullopt}));
  EXPECT_EQ(sites[1].id, 5);
  EXPECT_EQ(server.requests.back().path, "/api/application/select/employeeFilledSites");
  runToCompletion(client->fetchProfessions(4));
  EXPECT_EQ(server.requests.back().path, "/api/application/select/siteProfessions?site_id=4");
  server.respondWith(200, R"({"data": {"message": "No sites"}})");
  EXPECT_EQ(failureOf(client->fetchSites()), "No sites [200]");
}

TEST(DesktopTrackingSessionStoreTest, KeepsPositiveIdsAcrossRuns) {
  testing::InMemoryPreferencesStore preferences;
  {
    DesktopTrackingSessionStore store(preferences);
    EXPECT_FALSE(store.timeTrackingId());
    store.updateTimeTrackingId(0);
    store.updateTimeTrackingId(std::nullopt);
    EXPECT_FALSE(store.timeTrackingId());
    store.updateTimeTrackingId(812);
  }
  DesktopTrackingSessionStore again(preferences);
  EXPECT_EQ(again.timeTrackingId(), 812);
  again.resetForClockOut();
  EXPECT_FALSE(DesktopTrackingSessionStore(preferences).timeTrackingId());
}

TEST(CoordinateTextTest, ShortestRoundTrip) {
  EXPECT_EQ(AttendanceApiClient::coordinateText(2.0), "2.0");
  EXPECT_EQ(AttendanceApiClient::coordinateText(-0.1278), "-0.1278");
  EXPECT_EQ(AttendanceApiClient::coordinateText(48.85661), "48.85661");
}

}  // namespace
}  // namespace corvantix
