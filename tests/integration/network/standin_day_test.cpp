// A working day against the stand-in service, through the real clients.
#include "core/errors/exceptions.h"
#include "core/network/qt_http_client.h"
#include "data/datasources/remote/attendance_api_client.h"
#include "data/datasources/remote/attendance_auth_service.h"
#include "data/datasources/remote/desktop_tracking_api_client.h"
#include "domain/services/activity_batch_upload_service_impl.h"
#include "fixed_location.h"
#include "in_memory_credential_store.h"
#include "in_memory_preferences_store.h"
#include "standin_process.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::runToCompletion;

TEST(StandinDayTest, SignInClockInBreakAndClockOut) {
  testing::StandinProcess standin;
  testing::VirtualClock clock;
  AttendanceAuthService auth(std::make_unique<QtHttpClient>(), clock);
  const auto refusal = [&](QString email, QString password, QString code) -> QString {
    try {
      runToCompletion(auth.login(standin.baseUrl(), email, password, code));
    } catch (const AttendanceAuthException& e) {
      return e.message();
    }
    return "<signed in>";
  };
  EXPECT_EQ(refusal("demo@corvantix.test", "wrong", "DEMO"), "Invalid credentials");
  EXPECT_EQ(refusal("demo@corvantix.test", "Demo-Pass1!", "NOPE"), "Please enter a valid service code");

  const LoggedInUser user =
      runToCompletion(auth.login(standin.baseUrl(), "demo@corvantix.test", "Demo-Pass1!", " DEMO "));
  EXPECT_EQ(user.displayName(), "Dana Demo");
  ASSERT_TRUE(user.token && !user.token->isEmpty());

  testing::InMemoryPreferencesStore preferences;
  auto storage =
      runToCompletion(AttendanceAuthStorage::create(preferences, std::make_shared<testing::InMemoryCredentialStore>()));
  storage->saveBaseUrl(standin.baseUrl());
  storage->saveServiceCode("DEMO");

  // Without a token every attendance call is refused.
  testing::FixedLocation location;
  AttendanceApiClient api(*storage, location, std::make_unique<QtHttpClient>(), [] { return QDate::currentDate(); });
  try {
    runToCompletion(api.fetchHome());
    FAIL() << "answered without a token";
  } catch (const AttendanceApiException& e) {
    EXPECT_EQ(e.statusCode(), 401);
  }

  runToCompletion(storage->saveUser(user));
  EXPECT_EQ(runToCompletion(api.fetchHome()).attendance->status, AttendanceStatus::idle);
  const auto sites = runToCompletion(api.fetchSites());
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(runToCompletion(api.fetchProfessions(*sites[0].id)).size(), 2u);
  try {
    runToCompletion(api.clockIn(false, false, 99, sites[0].id));
    FAIL() << "clocked in for a job the user is not qualified for, unconfirmed";
  } catch (const AttendanceApiException& e) {
    EXPECT_EQ(e.statusCode(), 403);
    EXPECT_EQ(e.message(), "You are not qualified for this job.");
  }
  const auto trackingId = runToCompletion(api.clockIn(false, false, std::nullopt, std::nullopt));
  ASSERT_TRUE(trackingId.has_value());
  const AttendanceHomeModel working = runToCompletion(api.fetchHome());
  EXPECT_EQ(working.attendance->status, AttendanceStatus::working);
  EXPECT_EQ(working.attendance->timeTrackingId, trackingId);
  EXPECT_EQ(working.user->displayFirstName(), "Dana");

  EXPECT_TRUE(runToCompletion(api.takeBreak(false)));
  EXPECT_EQ(runToCompletion(api.fetchHome()).attendance->status, AttendanceStatus::inBreak);
  EXPECT_TRUE(runToCompletion(api.takeBreak(false)));
  EXPECT_EQ(runToCompletion(api.fetchHome()).attendance->status, AttendanceStatus::working);

  DesktopTrackingApiClient tracking(*storage, std::make_unique<QtHttpClient>());
  ActivityBatchPayload batch;
  batch.intervalStart = QDateTime::currentDateTime().addSecs(-60);
  batch.intervalEnd = batch.intervalStart.addSecs(60);
  batch.trackedSeconds = 60;
  runToCompletion(tracking.postActivityBatch(activityBatchRequestBody(batch)));

  EXPECT_FALSE(runToCompletion(api.clockOut(60.0, std::nullopt, 0.0, false, std::nullopt)));
  EXPECT_EQ(runToCompletion(api.fetchHome()).attendance->status, AttendanceStatus::clockedOut);
}

}  // namespace
}  // namespace corvantix
