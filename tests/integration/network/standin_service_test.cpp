// The stand-in service through the application's own clients: password
// recovery, the clock-out reason, what comes back from the batches and
// screenshots it received, owner-only images and the fault switches.
#include "core/errors/exceptions.h"
#include "core/network/qt_http_client.h"
#include "data/datasources/remote/attendance_api_client.h"
#include "data/datasources/remote/attendance_auth_service.h"
#include "data/datasources/remote/desktop_tracking_api_client.h"
#include "domain/services/activity_batch_upload_service_impl.h"
#include "fixed_location.h"
#include "in_memory_credential_store.h"
#include "in_memory_preferences_store.h"
#include "standin_sign_in.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::runToCompletion;

// A signed-in user of the stand-in with the clients the application uses.
struct Session {
  Session(testing::StandinProcess& standin, const QString& email, const QString& password) {
    storage = runToCompletion(
        AttendanceAuthStorage::create(preferences, std::make_shared<testing::InMemoryCredentialStore>()));
    user = testing::signInToStandin(standin, *storage, email, password);
    api = std::make_unique<AttendanceApiClient>(*storage, location, std::make_unique<QtHttpClient>(),
                                                [] { return QDate::currentDate(); });
    tracking = std::make_unique<DesktopTrackingApiClient>(*storage, std::make_unique<QtHttpClient>());
  }
  HttpResponse get(const QString& url, bool withToken = true) {
    HttpRequest request;
    request.url = QUrl(url);
    if (withToken) request.headers.append({"Authorization", "Bearer " + user.token->toUtf8()});
    QtHttpClient client;
    return runToCompletion(client.send(request));
  }

  testing::InMemoryPreferencesStore preferences;
  testing::FixedLocation location;
  LoggedInUser user;
  std::shared_ptr<AttendanceAuthStorage> storage;
  std::unique_ptr<AttendanceApiClient> api;
  std::unique_ptr<DesktopTrackingApiClient> tracking;
};

template <typename Call>
QString refusal(Call&& call) {
  try {
    call();
  } catch (const AppException& e) {
    return e.message();
  }
  return QStringLiteral("<accepted>");
}

TEST(StandinRecoveryTest, ACodeFromTheLogResetsThePasswordOnce) {
  testing::StandinProcess standin;
  Session before(standin, "demo@corvantix.test", "Demo-Pass1!");
  testing::VirtualClock clock;
  AttendanceAuthService auth(std::make_unique<QtHttpClient>(), clock);
  const QString base = standin.baseUrl();
  const QString email = "demo@corvantix.test";

  EXPECT_EQ(refusal([&] { runToCompletion(auth.forgotPassword(base, "nobody@corvantix.test", "DEMO")); }),
            "We can't find a user with that email address.");
  EXPECT_EQ(refusal([&] { runToCompletion(auth.forgotPassword(base, email, "NOPE")); }),
            "Please enter a valid service code");

  // The code goes to the stand-in's log, never into the answer.
  HttpRequest forgot;
  forgot.method = "POST";
  forgot.url = QUrl(base + "auth/forgot-password");
  forgot.headers = {{"Content-Type", "application/json"}, {"Service-Code", "DEMO"}};
  forgot.body = R"({"email":"demo@corvantix.test"})";
  QtHttpClient http;
  const HttpResponse answer = runToCompletion(http.send(forgot));
  EXPECT_EQ(answer.status, 200);
  const QString code = standin.lastRecoveryCode();
  ASSERT_EQ(code.size(), 6);
  EXPECT_FALSE(answer.body.contains(code.toUtf8()));

  const QString wrong = code == "000000" ? "111111" : "000000";
  EXPECT_EQ(refusal([&] { runToCompletion(auth.verifyOtp(base, email, wrong, "DEMO")); }), "The code is invalid.");
  EXPECT_EQ(refusal([&] { runToCompletion(auth.verifyOtp(base, email, code, "DEMO")); }), "<accepted>");
  EXPECT_EQ(refusal([&] { runToCompletion(auth.resetPassword(base, email, code, "New-Pass2!", "Other", "DEMO")); }),
            "The password confirmation does not match.");
  EXPECT_EQ(
      refusal([&] { runToCompletion(auth.resetPassword(base, email, code, "New-Pass2!", "New-Pass2!", "DEMO")); }),
      "<accepted>");
  EXPECT_EQ(
      refusal([&] { runToCompletion(auth.resetPassword(base, email, code, "Third-Pass3!", "Third-Pass3!", "DEMO")); }),
      "The code is invalid.");

  // The old password and the tokens issued with it no longer work.
  EXPECT_EQ(refusal([&] { runToCompletion(auth.login(base, email, "Demo-Pass1!", "DEMO")); }), "Invalid credentials");
  EXPECT_EQ(refusal([&] { runToCompletion(before.api->fetchHome()); }), "Unauthenticated.");
  EXPECT_EQ(refusal([&] { runToCompletion(auth.login(base, email, "New-Pass2!", "DEMO")); }), "<accepted>");
}

TEST(StandinRecoveryTest, CodesExpireAndFiveWrongGuessesVoidThem) {
  testing::VirtualClock clock;
  AttendanceAuthService auth(std::make_unique<QtHttpClient>(), clock);
  const QString email = "demo@corvantix.test";
  {
    testing::StandinProcess standin({.codeTtlSeconds = 0});
    runToCompletion(auth.forgotPassword(standin.baseUrl(), email, "DEMO"));
    EXPECT_EQ(
        refusal([&] { runToCompletion(auth.verifyOtp(standin.baseUrl(), email, standin.lastRecoveryCode(), "DEMO")); }),
        "The code has expired.");
  }
  testing::StandinProcess standin;
  runToCompletion(auth.forgotPassword(standin.baseUrl(), email, "DEMO"));
  const QString code = standin.lastRecoveryCode();
  const QString wrong = code == "000000" ? "111111" : "000000";
  for (int i = 0; i < 5; ++i)
    refusal([&] { runToCompletion(auth.verifyOtp(standin.baseUrl(), email, wrong, "DEMO")); });
  EXPECT_EQ(refusal([&] { runToCompletion(auth.verifyOtp(standin.baseUrl(), email, code, "DEMO")); }),
            "The code is invalid.");
}

TEST(StandinServiceTest, ClockOutAsksForAReasonWhenTheOrganisationWantsOne) {
  testing::StandinProcess standin;
  Session session(standin, "demo@corvantix.test", "Demo-Pass1!");
  standin.control({{"clock_out_reason_required", true}});
  runToCompletion(session.api->clockIn(false, false, std::nullopt, std::nullopt));

  EXPECT_TRUE(runToCompletion(session.api->clockOut(60.0, std::nullopt, 0.0, false, std::nullopt)));
  EXPECT_EQ(runToCompletion(session.api->fetchHome()).attendance->status, AttendanceStatus::working);
  EXPECT_FALSE(runToCompletion(session.api->clockOut(60.0, std::nullopt, 0.0, false, QString("Working overtime"))));
  EXPECT_EQ(runToCompletion(session.api->fetchHome()).attendance->status, AttendanceStatus::clockedOut);
}

ActivityBatchPayload batchAt(QTime start, int minutes, qint64 active, std::vector<AppUsageSummary> apps = {},
                             std::vector<SessionStateChange> states = {}) {
  ActivityBatchPayload p;
  p.intervalStart = QDateTime(QDate::currentDate(), start);
  p.intervalEnd = p.intervalStart.addSecs(minutes * 60);
  p.trackedSeconds = minutes * 60;
  p.activeSeconds = active;
  p.idleSeconds = p.trackedSeconds - active;
  p.mouseEvents = 30;
  p.keyboardEvents = 60;
  p.mouseSeconds = active / 2;
  p.appUsage = std::move(apps);
  p.sessionStates = std::move(states);
  return p;
}

TEST(StandinServiceTest, WhatWasSentComesBackThroughTheReadCalls) {
  testing::StandinProcess standin;
  Session dana(standin, "demo@corvantix.test", "Demo-Pass1!");
  const QDate today = QDate::currentDate();
  const QDateTime nine(today, QTime(9, 0));
  // Two batches back to back, then one after a ten-minute gap.
  const std::vector<ActivityBatchPayload> batches = {
      batchAt(QTime(9, 0), 5, 240, {{"app", "code", "Code", 200}, {"website", "docs.qt.io", "Qt", 40}},
              {{"started", nine}}),
      batchAt(QTime(9, 5), 5, 300, {{"app", "code", "Code", 300}}),
      batchAt(QTime(9, 20), 5, 60, {{"app", "terminal", "Terminal", 60}}, {{"Break_Started", nine.addSecs(1500)}}),
  };
  for (const auto& b : batches) runToCompletion(dana.tracking->postActivityBatch(activityBatchRequestBody(b)));
  // A batch sent twice is kept once.
  runToCompletion(dana.tracking->postActivityBatch(activityBatchRequestBody(batches[0])));

  const DesktopActivitySummary summary = runToCompletion(dana.tracking->fetchActivity());
  EXPECT_TRUE(summary.isForLocalDay(today));
  EXPECT_EQ(summary.totalTrackedSeconds, 900);
  EXPECT_EQ(summary.activeSeconds, 600);
  EXPECT_EQ(summary.idleSeconds, 300);
  EXPECT_EQ(summary.mouseEvents, 90);
  EXPECT_EQ(summary.activityRatePercentage, 67);
  EXPECT_EQ(summary.appsCount, 3);
  ASSERT_EQ(summary.sessionCount, 2);
  ASSERT_EQ(summary.sessions.size(), 2u);
  EXPECT_EQ(summary.sessions[0].startedAt, nine);
  EXPECT_EQ(summary.sessions[0].endedAt, nine.addSecs(600));
  EXPECT_EQ(summary.sessions[1].totalTrackedSeconds, 300);

  const auto timeline = runToCompletion(dana.tracking->fetchTimeline());
  ASSERT_EQ(timeline.size(), 2u);
  EXPECT_EQ(timeline[0].rangeStart, nine);
  EXPECT_EQ(timeline[0].rangeEnd, nine.addSecs(900));
  EXPECT_TRUE(timeline[0].hasData);
  EXPECT_EQ(timeline[0].activityRatePercentage, 90);
  EXPECT_EQ(timeline[0].band, TimelineBand::high);
  EXPECT_EQ(timeline[0].mousePerMin, 6);
  EXPECT_EQ(timeline[1].activityRatePercentage, 20);
  EXPECT_EQ(timeline[1].band, TimelineBand::low);

  const auto states = runToCompletion(dana.tracking->fetchSessionStates());
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].type, SessionEventType::sessionStarted);
  EXPECT_EQ(states[0].occurredAt, nine);
  EXPECT_EQ(states[1].type, SessionEventType::breakStarted);

  const AppUsagePage first = runToCompletion(dana.tracking->fetchApps(1, 2, DesktopTrackingApiClient::AppsFilter::all));
  ASSERT_EQ(first.items.size(), 2u);
  EXPECT_EQ(first.items[0].identifier, "code");
  EXPECT_EQ(first.items[0].focusSeconds, 500);
  EXPECT_EQ(first.items[0].type, AppUsageType::app);
  EXPECT_EQ(first.total, 3);
  EXPECT_TRUE(first.hasMore);
  const AppUsagePage second =
      runToCompletion(dana.tracking->fetchApps(2, 2, DesktopTrackingApiClient::AppsFilter::all));
  ASSERT_EQ(second.items.size(), 1u);
  EXPECT_FALSE(second.hasMore);
  const AppUsagePage sites =
      runToCompletion(dana.tracking->fetchApps(1, 20, DesktopTrackingApiClient::AppsFilter::website));
  ASSERT_EQ(sites.items.size(), 1u);
  EXPECT_EQ(sites.items[0].identifier, "docs.qt.io");

  // Each user reads back only their own.
  Session sam(standin, "sam@corvantix.test", "Sam-Pass1!");
  EXPECT_EQ(runToCompletion(sam.tracking->fetchActivity()).totalTrackedSeconds, 0);
  EXPECT_TRUE(runToCompletion(sam.tracking->fetchTimeline()).empty());
  EXPECT_EQ(standin.stats()["batch_duplicates"].toInt(), 1);
}

TEST(StandinServiceTest, ScreenshotsAreListedAndTheirImagesServedToTheirOwnerOnly) {
  testing::StandinProcess standin;
  Session dana(standin, "demo@corvantix.test", "Demo-Pass1!");
  QTemporaryDir dir;
  std::vector<ScreenshotEntity> shots;
  for (int i = 0; i < 3; ++i) {
    ScreenshotEntity shot;
    shot.id = QStringLiteral("00000000-0000-4000-8000-00000000000%1").arg(i);
    shot.filePath = dir.filePath(shot.id + ".jpg");
    QFile file(shot.filePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xFF\xD8 image ") + QByteArray::number(i));
    shot.capturedAt = QDateTime(QDate::currentDate(), QTime(10, i));
    shot.mouseClicksCount = 10 + i;
    shot.keyboardStrokesCount = 20 + i;
    shots.push_back(shot);
  }
  runToCompletion(dana.tracking->uploadScreenshots(shots));
  runToCompletion(dana.tracking->uploadScreenshots({shots[2]}));  // sent again: listed once
  // Batches carry no screenshot count: the day's summary counts what was stored.
  runToCompletion(dana.tracking->postActivityBatch(activityBatchRequestBody(batchAt(QTime(10, 0), 5, 240))));
  const DesktopActivitySummary summary = runToCompletion(dana.tracking->fetchActivity());
  EXPECT_EQ(summary.screenshotCount, 3);
  ASSERT_EQ(summary.sessions.size(), 1u);
  EXPECT_EQ(summary.sessions[0].screenshotCount, 3);

  const RemoteScreenshotPage page = runToCompletion(dana.tracking->fetchScreenshots(1, 2));
  EXPECT_EQ(page.total, 3);
  EXPECT_EQ(page.screenshotCount, 3);
  EXPECT_TRUE(page.hasMore);
  ASSERT_EQ(page.items.size(), 2u);
  const RemoteScreenshotEntity& newest = page.items[0];
  EXPECT_EQ(newest.clientCaptureId, shots[2].id);
  EXPECT_EQ(newest.capturedAt, shots[2].capturedAt);
  EXPECT_EQ(newest.mouseEvents, 12);
  EXPECT_EQ(newest.keyboardEvents, 22);
  ASSERT_TRUE(newest.hasImageUrl());

  const HttpResponse image = dana.get(*newest.url);
  EXPECT_EQ(image.status, 200);
  EXPECT_EQ(image.body, QByteArray("\xFF\xD8 image 2"));
  EXPECT_EQ(dana.get(*newest.url, false).status, 401);
  Session sam(standin, "sam@corvantix.test", "Sam-Pass1!");
  EXPECT_EQ(sam.get(*newest.url).status, 404);
  EXPECT_EQ(runToCompletion(sam.tracking->fetchScreenshots(1, 20)).total, 0);
}

TEST(StandinServiceTest, FaultSwitchesFailDelayAndDropRequests) {
  testing::StandinProcess standin;
  Session dana(standin, "demo@corvantix.test", "Demo-Pass1!");
  testing::VirtualClock clock;
  AttendanceAuthService auth(std::make_unique<QtHttpClient>(), clock);

  standin.control({{"fail_next", 1},
                   {"fail_status", 500},
                   {"fail_body", "<html><body>Server Error</body></html>"},
                   {"fail_content_type", "text/html"}});
  EXPECT_EQ(
      refusal([&] { runToCompletion(auth.login(standin.baseUrl(), "demo@corvantix.test", "Demo-Pass1!", "DEMO")); }),
      "An error occurred, please try again later");

  standin.control({{"fail_next", 2}, {"fail_status", 503}, {"fail_body", ""}});
  for (int i = 0; i < 2; ++i) {
    try {
      runToCompletion(dana.api->fetchHome());
      ADD_FAILURE() << "a failure was not injected";
    } catch (const AttendanceApiException& e) {
      EXPECT_EQ(e.statusCode(), 503);
    }
  }
  EXPECT_NO_THROW(runToCompletion(dana.api->fetchHome()));

  standin.control({{"close_next", 1}});
  EXPECT_THROW(runToCompletion(dana.api->fetchHome()), SocketException);
  EXPECT_NO_THROW(runToCompletion(dana.api->fetchHome()));

  standin.control({{"delay_ms", 300}});
  QElapsedTimer timer;
  timer.start();
  EXPECT_NO_THROW(runToCompletion(dana.api->fetchHome()));
  EXPECT_GE(timer.elapsed(), 300);
}

}  // namespace
}  // namespace corvantix
