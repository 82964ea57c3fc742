#include "core/di/injection.h"

#include "core/di/set_once.h"
#include "core/idle/meeting_detector.h"
#include "core/network/attendance_api_config.h"
#include "core/settings/settings_preferences_store.h"
#include "core/settings/testing_server_flag.h"
#include "core/time/clock.h"
#include "core/time/scheduler.h"
#include "core/util/uuid.h"
#include "data/datasources/local/activity_batch_dao.h"
#include "data/datasources/local/app_usage_dao.h"
#include "data/datasources/local/database_manager.h"
#include "data/datasources/local/screenshot_dao.h"
#include "data/datasources/local/session_event_dao.h"
#include "data/datasources/local/task_dao.h"
#include "data/datasources/local/time_log_dao.h"
#include "data/datasources/local/timeline_minute_dao.h"
#include "data/datasources/platform/channel_sensors.h"
#include "data/datasources/platform/platform_channel.h"
#include "data/datasources/platform/system_location_data_source.h"
#include "data/models/logged_in_user.h"
#include "data/repositories/activity_tracker_repository_impl.h"
#include "data/repositories/task_repository_impl.h"
#include "data/repositories/time_log_repository_impl.h"
#include "domain/services/batch_interval_accumulator.h"
#include "domain/services/monotonic_clock.h"
#include "domain/services/session_event_logger.h"
#include "domain/services/session_state_buffer.h"
#include "domain/services/task_timer_engine.h"
#include "domain/services/timeline_sync_engine.h"
#include "infrastructure/linux/x11_idle_data_source.h"

#include <QCoreApplication>

namespace corvantix {
namespace {

SetOnce<ServiceRegistry>& processRegistry() {
  static SetOnce<ServiceRegistry> registry;
  return registry;
}

const QString kBaseUrlKey = QStringLiteral("attendance_api_base_url");
const QString kUserKey = QStringLiteral("attendance_user_obj");

}  // namespace

std::optional<QString> storedUserId(const PreferencesStore& preferences) {
  const auto text = preferences.getString(kUserKey);
  if (!text) return std::nullopt;
  const auto user = LoggedInUser::fromJsonText(*text);
  if (!user || !user->id) return std::nullopt;
  return QString::number(*user->id);
}

ServiceRegistry& serviceRegistry() { return *processRegistry(); }
bool hasServiceRegistry() { return processRegistry().isSet(); }
void installServiceRegistry(std::unique_ptr<ServiceRegistry> registry) { processRegistry().set(std::move(registry)); }

QCoro::Task<> configureDependencies(ServiceRegistry& registry, InjectionOverrides overrides) {
  // Time sources every engine takes.
  registry.registerSingleton<Clock>(overrides.clock ? overrides.clock : std::make_shared<SystemClock>());
  registry.registerSingleton<Scheduler>(overrides.scheduler ? overrides.scheduler : std::make_shared<QtScheduler>());

  // 1. key-value preferences store
  registry.registerSingleton<PreferencesStore>(overrides.preferences ? overrides.preferences()
                                                                     : std::make_shared<SettingsPreferencesStore>());

  // The testing-server flag follows the stored service address; none stored
  // means production.
  const PreferencesStore& preferences = registry.get<PreferencesStore>();
  const QString baseUrl = preferences.getString(kBaseUrlKey).value_or(AttendanceApiConfig::productionBaseUrl());
  setTestingServerFlag(AttendanceApiConfig::isTestingServer(baseUrl));
  PlatformChannel* channel =
      overrides.platformChannel != nullptr ? overrides.platformChannel : &PlatformServices::platformChannel();

  // Registrations capture these pointers by value: they run long after this
  // coroutine's frame is gone.
  ServiceRegistry* r = &registry;

  // 6. location
  registry.registerLazySingleton<LocationDataSource>(
      [r] { return std::make_shared<SystemLocationDataSource>(r->get<Scheduler>()); });

  // 11. the signed-in user's database (anonymous when nobody is signed in),
  // open before any record store exists.
  const std::optional<QString> userId = storedUserId(preferences);
  // Plain statements around co_await: g++ 12 miscompiles co_await inside ?:.
  std::shared_ptr<DatabaseManager> database;
  if (overrides.appRootDir.isEmpty()) {
    database = co_await DatabaseManager::create(userId);
  } else {
    AppPaths paths = AppPaths::resolveAt(overrides.appRootDir);
    database = co_await DatabaseManager::create(std::move(paths), userId);
  }
  registry.registerSingleton<DatabaseManager>(database);
  if (userId) co_await database->deleteOtherUserDatabases(userId);

  // 12–18. record stores
  const Clock& clock = registry.get<Clock>();
  registry.registerSingleton(std::make_shared<TaskDao>(*database));
  registry.registerSingleton(std::make_shared<TimeLogDao>(*database, clock));
  registry.registerSingleton(std::make_shared<AppUsageDao>(*database));
  registry.registerSingleton(std::make_shared<SessionEventDao>(*database));
  registry.registerSingleton(std::make_shared<TimelineMinuteDao>(*database));
  registry.registerSingleton(std::make_shared<ScreenshotDao>(*database));
  registry.registerSingleton(std::make_shared<ActivityBatchDao>(*database));

  // 19–20. local repositories
  registry.registerLazySingleton<TimeLogRepository>([r] {
    return std::make_shared<TimeLogRepositoryImpl>(r->get<TimeLogDao>(), defaultUuidGenerator(), r->get<Clock>());
  });
  registry.registerLazySingleton<TaskRepository>(
      [r] { return std::make_shared<TaskRepositoryImpl>(r->get<TaskDao>(), defaultUuidGenerator(), r->get<Clock>()); });

  // 21–22. idle time read straight from the display
  registry.registerLazySingleton<UserInteractionProbe>(
      [] { return std::make_shared<SystemIdleUserInteractionProbe>(std::make_unique<X11SystemIdleDataSource>()); });
  registry.registerLazySingleton<ActivityTrackerRepository>(
      [] { return std::make_shared<ActivityTrackerRepositoryImpl>(std::make_unique<X11SystemIdleDataSource>()); });

  // 28–29. the host's input counter and foreground window
  registry.registerLazySingleton<InputEventCounter>(
      [channel] { return std::make_shared<ChannelInputEventCounter>(*channel); });
  registry.registerSingleton<ActiveWindowTracker>(
      std::make_shared<ChannelActiveWindowTracker>(*channel, registry.get<Scheduler>()));

  // 30–33. batch assembly parts and the tick gate's monotonic clock
  registry.registerLazySingleton<BatchIntervalAccumulator>([] { return std::make_shared<BatchIntervalAccumulator>(); });
  registry.registerLazySingleton<SessionStateBuffer>([] { return std::make_shared<SessionStateBuffer>(); });
  registry.registerSingleton(std::make_shared<SessionEventLogger>(
      registry.get<SessionEventDao>(), defaultUuidGenerator(), registry.get<Clock>(),
      [r](SessionEventType type, const QDateTime& at) { r->get<SessionStateBuffer>().add(type, at); }));
  registry.registerLazySingleton<MonotonicClock>(
      [channel] { return std::make_shared<MonotonicClock>([channel] { return channel->getMonotonicSeconds(); }); });

  // 34. the per-second engine, with the sensors it alone uses
  registry.registerLazySingleton<TimelineSyncEngine>([r, channel] {
    struct Owned {
      explicit Owned(PlatformChannel& c) : microphone(c) {}
      ChannelMicrophoneUsageSensor microphone;
      ConstantScreenCaptureSensor screenCapture;
      std::optional<TimelineSyncEngine> engine;
    };
    auto owned = std::make_shared<Owned>(*channel);
    owned->engine.emplace(TimelineSyncDependencies{
        r->get<UserInteractionProbe>(), r->get<ActiveWindowTracker>(), r->get<AppUsageDao>(),
        r->get<TimelineMinuteDao>(), r->get<MonotonicClock>(), owned->microphone, owned->screenCapture,
        r->get<InputEventCounter>(), r->get<BatchIntervalAccumulator>(),
        RecordingDetector(RecordingDetector::executableNameFromPath(QCoreApplication::applicationFilePath())),
        MeetingDetector(), [r] { return r->get<ActivityTrackerRepository>().getSystemIdleSeconds(); }, r->get<Clock>(),
        r->get<Scheduler>(), defaultUuidGenerator()});
    return std::shared_ptr<TimelineSyncEngine>(owned, &*owned->engine);
  });

  // 46. task timer
  registry.registerLazySingleton<TaskTimerEngine>(
      [r] { return std::make_shared<TaskTimerEngine>(r->get<TimeLogRepository>(), r->get<Clock>()); });
}

}  // namespace corvantix
