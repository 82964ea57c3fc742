#include "core/errors/exceptions.h"
#include "core/network/qt_http_client.h"
#include "core/time/desktop_tracking_date_helper.h"
#include "data/datasources/remote/desktop_tracking_api_client.h"
#include "domain/repositories/remote_activity_repository.h"
#include "flaky_http_server.h"
#include "in_memory_credential_store.h"
#include "in_memory_preferences_store.h"
#include "task_runner.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::runToCompletion;

class DesktopTrackingApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preferences.setString("attendance_api_base_url", server.url("/api/application/"));
    storage = runToCompletion(AttendanceAuthStorage::create(preferences, keyring));
    LoggedInUser user;
    user.token = QStringLiteral("tok-2");
    runToCompletion(storage->saveUser(user));
    client = std::make_unique<DesktopTrackingApiClient>(*storage, std::make_unique<QtHttpClient>());
  }
  template <typename T>
  QString failureOf(QCoro::Task<T> task) {
    try {
      runToCompletion(std::move(task));
    } catch (const DesktopTrackingApiException& e) {
      return e.message() + (e.statusCode() ? QStringLiteral(" [%1]").arg(*e.statusCode()) : QString());
    }
    return QStringLiteral("<no failure>");
  }
  ScreenshotEntity shot(const QString& id, const QByteArray& bytes) {
    const QString path = QDir(dir.path()).filePath(id + ".jpg");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return {id,
            "t",
            path,
            3,
            9,
            QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone(3600)),
            std::nullopt,
            ScreenshotUploadStatus::pending,
            7,
            std::nullopt};
  }

  testing::FlakyHttpServer server;
  testing::InMemoryPreferencesStore preferences;
  std::shared_ptr<testing::InMemoryCredentialStore> keyring = std::make_shared<testing::InMemoryCredentialStore>();
  std::shared_ptr<AttendanceAuthStorage> storage;
  std::unique_ptr<DesktopTrackingApiClient> client;
  QTemporaryDir dir;
};

TEST_F(DesktopTrackingApiTest, BatchPostAcceptanceRules) {
  struct Case {
    int status;
    const char* body;
    const char* outcome;
  };
  const std::vector<Case> cases = {
      {200, "", "<no failure>"},
      {200, "{}", "<no failure>"},
      {201, R"({"status": true})", "<no failure>"},
      {200, R"({"status": false, "message": "Nope"})", "Nope [200]"},
      {200, R"({"other": 1})", "Failed to post activity batch [200]"},
      {422, R"({"data": {"message": "Bad window"}})", "Bad window [422]"},
      {502, "<html>bad gateway</html>", "Invalid server response (502) [502]"},
  };
  for (const auto& c : cases) {
    server.respondWith(c.status, c.body);
    EXPECT_EQ(failureOf(client->postActivityBatch({{"tracked_seconds", 60}})), QString::fromLatin1(c.outcome))
        << c.status << " " << c.body;
  }
  const auto& request = server.requests.back();
  EXPECT_EQ(request.path, "/api/application/desktop-tracking/activity-batches");
  EXPECT_EQ(request.body, R"({"tracked_seconds":60})");
  EXPECT_TRUE(request.headers.contains("Authorization: Bearer tok-2"));
  EXPECT_TRUE(request.headers.contains("Content-Type: application/json"));
}

TEST_F(DesktopTrackingApiTest, ScreenshotsGoUpAsOneMultipartForm) {
  server.respondWith(201, "");
  const ScreenshotEntity first = shot("0f3a", QByteArray("\xff\xd8 first jpeg", 13));
  const ScreenshotEntity second = shot("9b1c", "second jpeg");
  EXPECT_EQ(failureOf(client->uploadScreenshots({first, second})), "<no failure>");
  ASSERT_EQ(server.requests.size(), 1);
  const QByteArray body = server.requests.front().body;
  const QList<QByteArray> order{"name=\"screenshots[0][captured_at]\"\r\n\r\n2026-03-02T08:00:00Z",
                                "name=\"screenshots[0][mouse_events]\"\r\n\r\n3",
                                "name=\"screenshots[0][keyboard_events]\"\r\n\r\n9",
                                "name=\"screenshots[0][client_capture_id]\"\r\n\r\n0f3a",
                                "name=\"screenshots[0][image]\"; filename=\"0f3a.jpg\"",
                                "first jpeg",
                                "name=\"screenshots[1][captured_at]\"",
                                "name=\"screenshots[1][image]\"; filename=\"9b1c.jpg\"",
                                "second jpeg"};
  qsizetype at = 0;
  for (const QByteArray& piece : order) {
    const qsizetype found = body.indexOf(piece, at);
    EXPECT_GE(found, 0) << piece.toStdString();
    if (found >= 0) at = found;
  }

  server.respondWith(200, "<html>ok</html>");
  EXPECT_EQ(failureOf(client->uploadScreenshots({first})), "Screenshot upload failed [200]");
}

TEST_F(DesktopTrackingApiTest, AMissingFileFailsBeforeAnythingIsSent) {
  const ScreenshotEntity present = shot("aa", "x");
  ScreenshotEntity gone = shot("bb", "y");
  QFile::remove(gone.filePath);
  EXPECT_EQ(failureOf(client->uploadScreenshots({present, gone})), "Screenshot file missing: " + gone.filePath);
  EXPECT_TRUE(server.requests.isEmpty());
  EXPECT_EQ(failureOf(client->uploadScreenshots({})), "<no failure>");
  EXPECT_TRUE(server.requests.isEmpty()) << "nothing is sent for an empty list";
}

TEST_F(DesktopTrackingApiTest, ReadCallsFindTheirListsAndPages) {
  server.respondWith(200, R"({"data": {"data": {"timeline": [{"band": " HIGH ", "has_data": true,
      "activity_rate_percentage": 81.9, "range_start": "2026-03-02T09:00:00+01:00"}, 5]}}})");
  const auto timeline = runToCompletion(client->fetchTimeline());
  ASSERT_EQ(timeline.size(), 1u);
  EXPECT_EQ(timeline[0].band, TimelineBand::high);
  EXPECT_EQ(timeline[0].activityRatePercentage, 81);
  EXPECT_EQ(timeline[0].rangeStart, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
  for (const char* empty : {R"({"data": []})", R"({"status": true})"}) {
    server.respondWith(200, empty);
    EXPECT_TRUE(runToCompletion(client->fetchTimeline()).empty()) << empty;
  }

  server.respondWith(200,
                     R"({"data": {"session_states": [{"id": 1, "state": "Break_Started "}, {"state": "paused"}]}})");
  const auto states = runToCompletion(client->fetchSessionStates());
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].type, SessionEventType::breakStarted);
  EXPECT_FALSE(states[1].type.has_value());
  EXPECT_EQ(states[1].rawState, "paused");

  server.respondWith(200, R"({"data": {"screenshots": [{"id": 4, "url": "https://x/4.jpg"}, {"id": "x"}, {"id": 5}],
                               "next_page_url": "null"}})");
  const auto shots = runToCompletion(client->fetchScreenshots(3, 0));
  EXPECT_EQ(server.requests.back().path, "/api/application/desktop-tracking/screenshots?page=3&per_page=1");
  ASSERT_EQ(shots.items.size(), 2u);
  EXPECT_EQ(shots.total, 2);
  EXPECT_EQ(shots.screenshotCount, 2);
  EXPECT_EQ(shots.current, 1);
  EXPECT_EQ(shots.per, 20);
  EXPECT_FALSE(shots.hasMore);
  EXPECT_TRUE(shots.items[0].hasImageUrl());
  EXPECT_EQ(shots.items[1].mimeType, "image/jpeg");

  server.respondWith(200, R"({"data": {"data": {"items": [{"type": "Website", "identifier": "example.org",
      "productivity_class": "productive", "focus_seconds": 90}], "current": 2, "per": 10, "total": 31,
      "next_page_url": "https://x/apps?page=3"}}})");
  const auto apps = runToCompletion(client->fetchApps(0, 500, DesktopTrackingApiClient::AppsFilter::all));
  EXPECT_EQ(server.requests.back().path, "/api/application/desktop-tracking/apps/all?type=all&page=1&per_page=100");
  ASSERT_EQ(apps.items.size(), 1u);
  EXPECT_EQ(apps.items[0].type, AppUsageType::website);
  EXPECT_EQ(apps.items[0].displayName(), "example.org");
  EXPECT_EQ(apps.total, 31);
  EXPECT_TRUE(apps.hasMore);
}

TEST_F(DesktopTrackingApiTest, ActivitySummaryAndReadRefusals) {
  server.respondWith(200, R"({"data": {"data": {"date": "2025-01-02", "active_seconds": 120,
                               "sessions": [{"id": 9, "started_at": "2025-01-02T08:00:00Z"}]}}})");
  const auto summary = runToCompletion(client->fetchActivity());
  EXPECT_EQ(summary.activeSeconds, 120);
  ASSERT_EQ(summary.sessions.size(), 1u);
  EXPECT_EQ(summary.sessions[0].startedAt, QDateTime(QDate(2025, 1, 2), QTime(8, 0)));
  EXPECT_TRUE(summary.isForLocalDay(QDate(2025, 1, 2)));
  EXPECT_FALSE(summary.isForLocalDay(QDate(2025, 1, 3)));
  EXPECT_TRUE(DesktopActivitySummary::emptyFor(QDate(2025, 1, 3)).isForLocalDay(QDate(2025, 1, 3)));
  EXPECT_EQ(DesktopActivitySummary::emptyFor(QDate(2025, 1, 2)).date, "2025-01-02");
  EXPECT_TRUE(DesktopActivitySummary{}.isForLocalDay(QDate(2030, 5, 5))) << "no date: taken as today's";

  server.respondWith(200, R"({"data": [1]})");
  EXPECT_EQ(failureOf(client->fetchActivity()), "Activity data missing from server response [200]");
  server.respondWith(502, "<html>bad gateway</html>");
  EXPECT_EQ(failureOf(client->fetchTimeline()), "Invalid server response (502) [502]");
  server.respondWith(404, R"({"data": {"message": "No tracking today"}})");
  EXPECT_EQ(failureOf(client->fetchSessionStates()), "No tracking today [404]");
  server.respondWith(500, "{}");
  EXPECT_EQ(failureOf(client->fetchApps(1, 20, DesktopTrackingApiClient::AppsFilter::website)),
            "Failed to load apps [500]");
}

TEST(DesktopTrackingDateHelperTest, ServerTimesKeepTheirWallClock) {
  EXPECT_EQ(DesktopTrackingDateHelper::parseServerInstant("2025-01-02T10:00:00+03:00"),
            QDateTime(QDate(2025, 1, 2), QTime(10, 0)));
  EXPECT_EQ(DesktopTrackingDateHelper::parseServerInstant(" 2025-01-02T10:00:00z "),
            QDateTime(QDate(2025, 1, 2), QTime(10, 0)));
  EXPECT_FALSE(DesktopTrackingDateHelper::parseServerInstant("").has_value());
  EXPECT_FALSE(DesktopTrackingDateHelper::parseServerInstant("soon").has_value());
  const QDateTime now(QDate(2026, 1, 1), QTime(12, 0));
  EXPECT_EQ(DesktopTrackingDateHelper::parseCapturedAt("soon", now), now);
  EXPECT_EQ(
      DesktopTrackingDateHelper::formatUtcInstant(QDateTime(QDate(2026, 3, 2), QTime(9, 0, 0, 750), QTimeZone(7200))),
      "2026-03-02T07:00:00Z");
}

}  // namespace
}  // namespace corvantix
