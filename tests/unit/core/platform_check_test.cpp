#include "core/startup/platform_check.h"
#include "composition_root.h"
#include "core/errors/exceptions.h"
#include "core/network/attendance_api_config.h"
#include "core/network/connectivity.h"
#include "core/settings/settings_preferences_store.h"
#include "core/settings/testing_server_flag.h"
#include "data/datasources/local/database_manager.h"
#include "data/datasources/platform/platform_channel.h"
#include "data/datasources/platform/system_location_data_source.h"
#include "data/datasources/remote/attendance_auth_service.h"
#include "data/datasources/remote/desktop_tracking_session_store.h"
#include "domain/repositories/attendance_repository.h"
#include "domain/repositories/remote_activity_repository.h"
#include "domain/repositories/task_repository.h"
#include "domain/repositories/time_log_repository.h"
#include "domain/services/activity_batch_upload_service_impl.h"
#include "domain/services/monotonic_clock.h"
#include "domain/services/session_event_logger.h"
#include "domain/services/session_state_buffer.h"
#include "domain/services/task_timer_engine.h"
#include "domain/services/timeline_sync_engine.h"
#include "fake_channel_host.h"
#include "in_memory_credential_store.h"
#include "in_memory_preferences_store.h"
#include "task_runner.h"

#include <QFile>
#include <QTemporaryDir>

#include "data/datasources/local/user_session_switcher.h"
#include "domain/repositories/screenshot_repository.h"
#include "domain/services/activity_batch_orchestrator.h"
#include "domain/services/attendance_clock_in_guard.h"
#include "domain/services/attendance_tracking_bridge.h"
#include "domain/services/screenshot_scheduler.h"
#include "domain/services/screenshot_upload_service.h"
#include "domain/services/tracking_orchestrator.h"
#include "presentation/blocs/attendance_bloc.h"
#include "presentation/blocs/timer_bloc.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

TEST(PlatformCheckTest, AcceptsTheThreeDesktopsOnly) {
  for (const char* os : {"linux", "macos", "windows"})
    EXPECT_NO_THROW(ensureDesktopPlatformFor(QString::fromLatin1(os)));
  try {
    ensureDesktopPlatformFor(QStringLiteral("android"));
    FAIL() << "android accepted";
  } catch (const UnsupportedOperationException& e) {
    EXPECT_STREQ(e.what(), "Corvantix Tracker supports Windows, macOS and Linux desktop only (got \"android\").");
  }
  EXPECT_EQ(currentOperatingSystem(), QStringLiteral("linux"));
  EXPECT_NO_THROW(ensureDesktopPlatform());
}

TEST(ConfigureDependenciesTest, SetsTheTestingServerFlagFromTheStoredAddress) {
  struct Case {
    std::optional<QString> stored;
    bool expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, false},
      {AttendanceApiConfig::productionBaseUrl(), false},
      {AttendanceApiConfig::testingBaseUrl(), true},
      {QStringLiteral("  ") + AttendanceApiConfig::testingBaseUrl() + QStringLiteral("\t"), true},
      {AttendanceApiConfig::testingBaseUrl() + QStringLiteral("x"), false},
  };
  testing::FakeChannelHost host;
  PlatformChannel channel(host.appEnd());
  for (const auto& c : cases) {
    setTestingServerFlag(!c.expected);
    auto preferences = std::make_shared<testing::InMemoryPreferencesStore>();
    if (c.stored) preferences->setString(QStringLiteral("attendance_api_base_url"), *c.stored);
    ServiceRegistry registry;
    QTemporaryDir root;
    InjectionOverrides overrides;
    overrides.preferences = [&] { return preferences; };
    overrides.appRootDir = root.path();
    overrides.platformChannel = &channel;
    overrides.credentials = std::make_shared<testing::InMemoryCredentialStore>();
    testing::runToCompletion(configureDependencies(registry, overrides));
    EXPECT_EQ(isTestingServerFlagSet(), c.expected) << c.stored.value_or(QStringLiteral("<none>")).toStdString();
    EXPECT_EQ(&registry.get<PreferencesStore>(), preferences.get());
  }
  setTestingServerFlag(false);
}

TEST(ConfigureDependenciesTest, EveryRegisteredServiceCanBeBuiltAfterStartUp) {
  // Lazy entries are built long after configureDependencies has returned:
  // whatever they captured must still be valid then.
  testing::FakeChannelHost host;
  PlatformChannel channel(host.appEnd());
  QTemporaryDir root;
  InjectionOverrides overrides;
  overrides.preferences = [] { return std::make_shared<testing::InMemoryPreferencesStore>(); };
  overrides.appRootDir = root.path();
  overrides.platformChannel = &channel;
  overrides.credentials = std::make_shared<testing::InMemoryCredentialStore>();
  ServiceRegistry registry;
  testing::runToCompletion(configureDependencies(registry, overrides));

  EXPECT_NO_THROW(registry.get<NetworkStatusReporter>());
  EXPECT_NO_THROW(registry.get<ConnectivityService>());
  EXPECT_NO_THROW(registry.get<AttendanceAuthService>());
  EXPECT_NO_THROW(registry.get<AttendanceRepository>());
  EXPECT_NO_THROW(registry.get<DesktopTrackingSessionStore>());
  EXPECT_NO_THROW(registry.get<RemoteActivityRepository>());
  EXPECT_NO_THROW(registry.get<RemoteScreenshotRepository>());
  EXPECT_EQ(&registry.get<ActivityBatchUploadService>(),
            static_cast<ActivityBatchUploadService*>(&registry.get<ActivityBatchUploadServiceImpl>()));
  EXPECT_NO_THROW(registry.get<LocationDataSource>());
  EXPECT_NO_THROW(registry.get<TaskRepository>());
  EXPECT_NO_THROW(registry.get<TimeLogRepository>());
  EXPECT_NO_THROW(registry.get<InputEventCounter>());
  EXPECT_NO_THROW(registry.get<ActiveWindowTracker>());
  EXPECT_NO_THROW(registry.get<SessionEventLogger>());
  EXPECT_NO_THROW(registry.get<TaskTimerEngine>());
  TimelineSyncEngine& engine = registry.get<TimelineSyncEngine>();
  EXPECT_FALSE(engine.isRunning());
  // Attendance drives tracking: guard, batch assembly, session, bridge and
  // the two state machines are built over each other without a cycle.
  EXPECT_EQ(&registry.get<AttendanceClockInGuard>(),
            static_cast<AttendanceClockInGuard*>(&registry.get<AttendanceClockInGuardImpl>()));
  EXPECT_NO_THROW(registry.get<ActivityBatchOrchestrator>());
  EXPECT_FALSE(registry.get<TrackingOrchestrator>().currentSession().has_value());
  EXPECT_NO_THROW(registry.get<AttendanceTrackingBridge>());
  EXPECT_FALSE(registry.get<AttendanceBloc>().state().status().has_value());
  EXPECT_EQ(registry.get<TimerBloc>().state().status, TimerStatus::initial);
  EXPECT_EQ(&registry.get<ScreenshotUploadService>(),
            static_cast<ScreenshotUploadService*>(&registry.get<ScreenshotUploadServiceImpl>()));
  EXPECT_NO_THROW(registry.get<ScreenshotRepository>());
  EXPECT_NO_THROW(testing::runToCompletion(registry.get<ScreenshotCleanupService>().runCleanup()));
  registry.get<ScreenshotMetricsOrchestrator>().ensureScheduling();
  EXPECT_FALSE(registry.get<ScreenshotScheduler>().isRunning());
  // Sign-out clears through the services above, also with nothing to clear.
  EXPECT_NO_THROW(testing::runToCompletion(registry.get<LogoutLocalCleanup>().clearLocalData()));
  EXPECT_NO_THROW(registry.get<UserSessionSwitcher>());

  // The event logger's hook finds the state buffer through the registry.
  testing::runToCompletion(registry.get<SessionEventLogger>().log(SessionEventType::breakStarted));
  EXPECT_FALSE(registry.get<SessionStateBuffer>().isEmpty());

  // The tick gate reads the process's own monotonic clock, not the host's.
  testing::runToCompletion(registry.get<MonotonicClock>().reset());
  EXPECT_FALSE(testing::runToCompletion(registry.get<MonotonicClock>().shouldProcessTick())) << "at once after";
  EXPECT_TRUE(std::none_of(host.calls().begin(), host.calls().end(),
                           [](const MethodCall& c) { return c.method == "getMonotonicSeconds"; }));
}

TEST(ConfigureDependenciesTest, OpensTheStoredUsersDatabaseAndDeletesOthers) {
  testing::FakeChannelHost host;
  PlatformChannel channel(host.appEnd());
  QTemporaryDir root;
  QFile other(root.filePath("tracker_9.db"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  auto preferences = std::make_shared<testing::InMemoryPreferencesStore>();
  preferences->setString("attendance_user_obj", R"({"id": "42", "first_name": "Ana"})");
  InjectionOverrides overrides;
  overrides.preferences = [&] { return preferences; };
  overrides.appRootDir = root.path();
  overrides.platformChannel = &channel;
  overrides.credentials = std::make_shared<testing::InMemoryCredentialStore>();
  ServiceRegistry registry;
  testing::runToCompletion(configureDependencies(registry, overrides));
  EXPECT_EQ(registry.get<DatabaseManager>().currentKey(), QStringLiteral("42"));
  EXPECT_FALSE(QFile::exists(root.filePath("tracker_9.db")));
  EXPECT_TRUE(QFile::exists(root.filePath("tracker_42.db")));
}

TEST(SettingsPreferencesStoreTest, KeepsTypesAcrossReopening) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("prefs.ini"));
  {
    SettingsPreferencesStore store(path);
    store.setString(QStringLiteral("s"), QStringLiteral("true"));
    store.setBool(QStringLiteral("b"), true);
    store.setDouble(QStringLiteral("d"), -12.25);
    store.setString(QStringLiteral("gone"), QStringLiteral("x"));
    store.remove(QStringLiteral("gone"));
  }
  SettingsPreferencesStore store(path);
  EXPECT_EQ(store.getString(QStringLiteral("s")), QStringLiteral("true"));
  EXPECT_EQ(store.getBool(QStringLiteral("s")), std::nullopt) << "a text is not a boolean";
  EXPECT_EQ(store.getBool(QStringLiteral("b")), true);
  EXPECT_EQ(store.getDouble(QStringLiteral("d")), -12.25);
  EXPECT_EQ(store.getString(QStringLiteral("d")), std::nullopt);
  EXPECT_FALSE(store.contains(QStringLiteral("gone")));
}

}  // namespace
}  // namespace corvantix
