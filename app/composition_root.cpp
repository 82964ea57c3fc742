#include "composition_root.h"

#include "diagnostics.h"

#include "core/async/run_detached.h"
#include "core/desktop/desktop_session.h"
#include "core/desktop/permission_onboarding.h"
#include "core/desktop/window_manager_service.h"
#include "core/logging/log.h"
#include "core/network/attendance_api_config.h"
#include "core/network/connectivity.h"
#include "core/network/network_status_reporter.h"
#include "core/network/retry_http_client.h"
#include "core/settings/credential_store.h"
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
#include "data/datasources/local/upload_record_dao.h"
#include "data/datasources/local/user_session_switcher.h"
#include "data/datasources/platform/channel_desktop_foreground.h"
#include "data/datasources/platform/channel_sensors.h"
#include "data/datasources/platform/platform_channel.h"
#include "data/datasources/platform/screen_capturer_service.h"
#include "data/datasources/platform/system_location_data_source.h"
#include "data/datasources/remote/attendance_api_client.h"
#include "data/datasources/remote/attendance_auth_service.h"
#include "data/datasources/remote/attendance_auth_storage.h"
#include "data/datasources/remote/desktop_tracking_api_client.h"
#include "data/datasources/remote/desktop_tracking_session_store.h"
#include "data/models/logged_in_user.h"
#include "data/repositories/activity_tracker_repository_impl.h"
#include "data/repositories/attendance_repository_impl.h"
#include "data/repositories/remote_activity_repository_impl.h"
#include "data/repositories/screenshot_repository_impl.h"
#include "data/repositories/task_repository_impl.h"
#include "data/repositories/time_log_repository_impl.h"
#include "domain/services/activity_batch_orchestrator.h"
#include "domain/services/activity_batch_upload_service_impl.h"
#include "domain/services/attendance_clock_in_guard.h"
#include "domain/services/attendance_tracking_bridge.h"
#include "domain/services/batch_interval_accumulator.h"
#include "domain/services/meeting_detector.h"
#include "domain/services/monotonic_clock.h"
#include "domain/services/my_day.h"
#include "domain/services/screenshot_metrics_orchestrator.h"
#include "domain/services/screenshot_scheduler.h"
#include "domain/services/screenshot_upload_service.h"
#include "domain/services/session_event_logger.h"
#include "domain/services/session_state_buffer.h"
#include "domain/services/task_timer_engine.h"
#include "domain/services/timeline_sync_engine.h"
#include "domain/services/tracker_health.h"
#include "domain/services/tracking_orchestrator.h"
#include "infrastructure/linux/x11_idle_data_source.h"
#include "presentation/blocs/activity_bloc.h"
#include "presentation/blocs/activity_counter_cubit.h"
#include "presentation/blocs/app_window_cubit.h"
#include "presentation/blocs/apps_cubit.h"
#include "presentation/blocs/attendance_bloc.h"
#include "presentation/blocs/auth_cubit.h"
#include "presentation/blocs/forgot_password_cubit.h"
#include "presentation/blocs/screenshots_cubit.h"
#include "presentation/blocs/timer_bloc.h"
#include "presentation/desktop_network_image.h"

#include <QCoreApplication>

namespace corvantix {
namespace {

// The leaving user's last batches are made and handed over under their own
// sign-in, and what the engine kept in memory goes to their own database.
QCoro::Task<> settleUnsavedWork(ServiceRegistry* r) {
  co_await r->get<ActivityBatchOrchestrator>().handOversSettled();
  co_await r->get<TimelineSyncEngine>().settleWaitingMinutes();
  co_await r->get<ActivityBatchUploadServiceImpl>().signedOut();
}

// The tracker's own check: the end of the oldest batch waiting to be sent.
QCoro::Task<std::optional<QDateTime>> oldestWaitingIn(ActivityBatchQueue* queue,
                                                      ActivityBatchUploadServiceImpl* uploads) {
  const std::vector<QueuedActivityBatch> rows = co_await queue->queuedBatches();
  std::optional<QDateTime> oldest;
  for (const QueuedActivityBatch& row : rows) {
    if (uploads->setAside().contains(row.id)) continue;  // refused: kept, never sent
    try {
      oldest = row.read().intervalEnd;
      break;
    } catch (const std::exception&) {
      continue;
    }
  }
  co_return oldest;
}

}  // namespace

std::optional<QString> storedUserId(const PreferencesStore& preferences) {
  const auto text = preferences.getString(QString::fromLatin1(AttendanceAuthStorage::kUserKey));
  if (!text) return std::nullopt;
  const auto user = LoggedInUser::fromJsonText(*text);
  if (!user || !user->id) return std::nullopt;
  return QString::number(*user->id);
}

QCoro::Task<> configureDependencies(ServiceRegistry& registry, InjectionOverrides overrides) {
  // Time sources every engine takes.
  registry.registerSingleton<Clock>(overrides.clock ? overrides.clock : std::make_shared<SystemClock>());
  registry.registerSingleton<Scheduler>(overrides.scheduler ? overrides.scheduler : std::make_shared<QtScheduler>());

  // 1. key-value preferences store
  registry.registerSingleton<PreferencesStore>(overrides.preferences ? overrides.preferences()
                                                                     : std::make_shared<SettingsPreferencesStore>());

  // Registrations capture these pointers by value: they run long after this
  // coroutine's frame is gone.
  ServiceRegistry* r = &registry;

  // 2–4. reachability, connectivity, the stored sign-in
  registry.registerSingleton(
      std::shared_ptr<NetworkStatusReporter>(&NetworkStatusReporter::instance(), [](NetworkStatusReporter*) {}));
  registry.registerLazySingleton<ConnectivityService>([] { return std::make_shared<ConnectivityService>(); });
  std::shared_ptr<CredentialStore> credentials =
      overrides.credentials ? overrides.credentials : std::make_shared<KeychainCredentialStore>();
  // The administrator's service settings, before anything reads an address.
  const QString systemFile = SystemServiceSettings::defaultPath();
  AttendanceApiConfig::setSystemSettings(SystemServiceSettings::load(systemFile));
  if (AttendanceApiConfig::systemBaseUrl() || AttendanceApiConfig::systemSettings().locked) {
    qCInfo(lcStartup).noquote() << "service settings from" << systemFile
                                << (AttendanceApiConfig::systemSettings().locked ? "(fixed by the administrator)" : "");
  }
  std::shared_ptr<AttendanceAuthStorage> authStorage =
      co_await AttendanceAuthStorage::create(registry.get<PreferencesStore>(), credentials);
  registry.registerSingleton(authStorage);

  // The testing-server flag follows the stored service address; none stored
  // means production.
  setTestingServerFlag(AttendanceApiConfig::isTestingServer(authStorage->baseUrl()));
  PlatformChannel* channel =
      overrides.platformChannel != nullptr ? overrides.platformChannel : &PlatformServices::platformChannel();

  // 5. sign-in and password recovery
  registry.registerLazySingleton<AttendanceAuthService>([r] {
    Scheduler& scheduler = r->get<Scheduler>();
    return std::make_shared<AttendanceAuthService>(
        std::make_unique<LoggingHttpClient>(createDesktopHttpClient(scheduler)), scheduler);
  });

  // 6. location
  registry.registerLazySingleton<LocationDataSource>([r, location = overrides.location]() {
    return location ? location : std::make_shared<SystemLocationDataSource>(r->get<Scheduler>());
  });

  // 7–10. the service clients, the time-tracking id and the attendance repository
  registry.registerLazySingleton<AttendanceApiClient>([r] {
    return std::make_shared<AttendanceApiClient>(
        r->get<AttendanceAuthStorage>(), r->get<LocationDataSource>(),
        std::make_unique<LoggingHttpClient>(createDesktopHttpClient(r->get<Scheduler>())),
        [r] { return r->get<Clock>().now().date(); });
  });
  registry.registerLazySingleton<DesktopTrackingApiClient>([r] {
    return std::make_shared<DesktopTrackingApiClient>(
        r->get<AttendanceAuthStorage>(),
        std::make_unique<LoggingHttpClient>(createDesktopHttpClient(r->get<Scheduler>())),
        [r] { return r->get<Clock>().now(); });
  });
  registry.registerLazySingleton<DesktopTrackingSessionStore>(
      [r] { return std::make_shared<DesktopTrackingSessionStore>(r->get<PreferencesStore>()); });
  registry.registerLazySingleton<AttendanceRepository>(
      [r] { return std::make_shared<AttendanceRepositoryImpl>(r->get<AttendanceApiClient>()); });

  // 11. the signed-in user's database (anonymous when nobody is signed in),
  // open before any record store exists.
  const std::optional<QString> userId = storedUserId(registry.get<PreferencesStore>());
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
  registry.registerSingleton(std::make_shared<UploadRecordDao>(*database, clock));

  // 19–20. local repositories
  registry.registerLazySingleton<TimeLogRepository>([r] {
    return std::make_shared<TimeLogRepositoryImpl>(r->get<TimeLogDao>(), defaultUuidGenerator(), r->get<Clock>());
  });
  registry.registerLazySingleton<TaskRepository>(
      [r] { return std::make_shared<TaskRepositoryImpl>(r->get<TaskDao>(), defaultUuidGenerator(), r->get<Clock>()); });

  // 21–22. idle time read straight from the X display, on one connection, or
  // on Wayland asked of the host, which hears it from the compositor; the
  // readers of one tick share a reading
  registry.registerLazySingleton<SystemIdleDataSource>([r, channel]() -> std::shared_ptr<SystemIdleDataSource> {
    constexpr std::chrono::milliseconds kShared(100);
    if (isWaylandSession()) {
      return std::make_shared<ChannelSystemIdleDataSource>(*channel, r->get<Clock>(), kShared);
    }
    return std::make_shared<X11SystemIdleDataSource>(kShared);
  });
  registry.registerLazySingleton<UserInteractionProbe>(
      [r] { return std::make_shared<SystemIdleUserInteractionProbe>(r->getShared<SystemIdleDataSource>()); });
  registry.registerLazySingleton<ActivityTrackerRepository>(
      [r] { return std::make_shared<ActivityTrackerRepositoryImpl>(r->getShared<SystemIdleDataSource>()); });

  // 23–24. what the service reports back
  registry.registerLazySingleton<RemoteActivityRepository>(
      [r] { return std::make_shared<RemoteActivityRepositoryImpl>(r->get<DesktopTrackingApiClient>()); });
  registry.registerLazySingleton<RemoteScreenshotRepository>(
      [r] { return std::make_shared<RemoteScreenshotRepositoryImpl>(r->get<DesktopTrackingApiClient>()); });

  // 28–29. the host's input counter, and the foreground window read with
  // the counts and the microphone in one call a second. Only the engine's
  // tick takes the counts from that call: an activity batch closed at the
  // clock-out asks, as it must hold the presses up to that moment.
  registry.registerSingleton(std::make_shared<ChannelDesktopSample>(*channel, registry.get<Clock>()));
  registry.registerLazySingleton<InputEventCounter>([channel, r] {
    return std::make_shared<ReusedInputCounts>(
        std::make_shared<ChannelInputEventCounter>(*channel, &r->get<ChannelDesktopSample>()), r->get<Clock>());
  });
  registry.registerSingleton<ActiveWindowTracker>(
      std::make_shared<ChannelActiveWindowTracker>(*channel, &registry.get<ChannelDesktopSample>()));

  // 30–33. batch assembly parts and the tick gate's monotonic clock
  registry.registerLazySingleton<BatchIntervalAccumulator>([] { return std::make_shared<BatchIntervalAccumulator>(); });
  registry.registerLazySingleton<SessionStateBuffer>([] { return std::make_shared<SessionStateBuffer>(); });
  registry.registerSingleton(std::make_shared<SessionEventLogger>(
      registry.get<SessionEventDao>(), defaultUuidGenerator(), registry.get<Clock>(),
      [r](SessionEventType type, const QDateTime& at) { r->get<SessionStateBuffer>().add(type, at); }));
  // The tick gate reads the process's own monotonic clock: a call to the
  // host for it would be one more round trip every second.
  registry.registerLazySingleton<MonotonicClock>([r] {
    const Clock* clock = &r->get<Clock>();
    return std::make_shared<MonotonicClock>([clock] { return monotonicSecondsOf(*clock); });
  });

  // 34. the per-second engine, with the sensors it alone uses
  registry.registerLazySingleton<TimelineSyncEngine>([r, channel] {
    struct Owned {
      Owned(PlatformChannel& c, ChannelDesktopSample& sample) : microphone(c, &sample) {}
      ChannelMicrophoneUsageSensor microphone;
      ConstantScreenCaptureSensor screenCapture;
      std::optional<TimelineSyncEngine> engine;
    };
    auto owned = std::make_shared<Owned>(*channel, r->get<ChannelDesktopSample>());
    owned->engine.emplace(TimelineSyncDependencies{
        r->get<UserInteractionProbe>(), r->get<ActiveWindowTracker>(), r->get<AppUsageDao>(),
        r->get<TimelineMinuteDao>(), r->get<MonotonicClock>(), owned->microphone, owned->screenCapture,
        r->get<InputEventCounter>(), r->get<BatchIntervalAccumulator>(),
        RecordingDetector(RecordingDetector::executableNameFromPath(QCoreApplication::applicationFilePath())),
        MeetingDetector(), [r] { return r->get<ActivityTrackerRepository>().getSystemIdleSeconds(); }, r->get<Clock>(),
        r->get<Scheduler>(), defaultUuidGenerator()});
    return std::shared_ptr<TimelineSyncEngine>(owned, &*owned->engine);
  });

  // 25–27. screenshot clean-up, upload and capture
  registry.registerLazySingleton<ScreenshotCleanupService>([r] {
    return std::make_shared<ScreenshotCleanupService>(r->get<ScreenshotDao>(),
                                                      r->get<DatabaseManager>().paths().screenshotsDir, r->get<Clock>(),
                                                      r->get<Scheduler>());
  });
  registry.registerLazySingleton<ScreenshotUploadServiceImpl>([r] {
    return std::make_shared<ScreenshotUploadServiceImpl>(ScreenshotUploadDependencies{
        r->get<DesktopTrackingApiClient>(), r->get<ScreenshotDao>(), r->get<ScreenshotCleanupService>(),
        r->get<AttendanceAuthStorage>(), r->get<DesktopTrackingSessionStore>(), r->get<Scheduler>(),
        [r] { r->get<ScreenshotMetricsOrchestrator>().resetSchedule(); }, &r->get<UploadRecordDao>()});
  });
  registry.registerLazySingleton<ScreenshotUploadService>([r] { return r->getShared<ScreenshotUploadServiceImpl>(); });
  registry.registerLazySingleton<ScreenshotRepository>([r] {
    struct Owned {
      ScreenCapturerService capturer;
      std::optional<ScreenshotRepositoryImpl> repository;
    };
    auto owned = std::make_shared<Owned>();
    owned->repository.emplace(
        r->get<ScreenshotDao>(), r->get<DatabaseManager>().paths(), owned->capturer,
        r->get<DesktopTrackingSessionStore>(),
        [r]() -> ScreenshotUploadService& { return r->get<ScreenshotUploadService>(); }, defaultUuidGenerator(),
        r->get<Clock>());
    return std::shared_ptr<ScreenshotRepository>(owned, &*owned->repository);
  });

  // The tracker's own check, once a minute while clocked in.
  registry.registerLazySingleton<TrackerHealthMonitor>([r] {
    HealthSources sources = engineHealthSources(r->get<TrackingOrchestrator>(), r->get<TimelineSyncEngine>(),
                                                r->get<ActiveWindowTracker>(), r->get<ScreenshotMetricsOrchestrator>());
    sources.clockedIn = [r] { return isShiftActive(r->get<AttendanceBloc>().state().status()); };
    sources.desktop = [r] { return r->get<PermissionGateway>().desktopCapabilities(); };
    sources.oldestWaiting = [r] {
      return oldestWaitingIn(&r->get<ActivityBatchDao>(), &r->get<ActivityBatchUploadServiceImpl>());
    };
    sources.reachable = [r] { return r->get<NetworkStatusReporter>().reachable(); };
    sources.diskRefusing = [r, minutes = sources.diskRefusing] {
      return minutes() || r->get<ActivityBatchUploadServiceImpl>().batchesNotStored() > 0;
    };
    return std::make_shared<TrackerHealthMonitor>(std::move(sources), r->get<Clock>(), r->get<Scheduler>());
  });

  // The user's own account of the day, read from the local records.
  registry.registerLazySingleton<MyDayReader>([r] {
    return std::make_shared<MyDayReader>(MyDaySources{r->get<SessionEventDao>(), r->get<UploadRecordDao>(),
                                                      r->get<ActivityBatchDao>(), r->get<ScreenshotDao>(),
                                                      r->get<Clock>()});
  });

  // 36. the activity batch queue (also under its own type, for start-up)
  registry.registerLazySingleton<ActivityBatchUploadServiceImpl>([r] {
    auto uploads = std::make_shared<ActivityBatchUploadServiceImpl>(
        r->get<DesktopTrackingApiClient>(), r->get<ActivityBatchDao>(),
        [r] { return r->get<AttendanceAuthStorage>().isConfigured(); }, r->get<Scheduler>(), defaultUuidGenerator());
    uploads->keepRecordIn(r->get<UploadRecordDao>());
    uploads->setDeliveredHook([r] {
      r->get<PreferencesStore>().setString(QString::fromLatin1(kLastSuccessfulSendKey),
                                           r->get<Clock>().nowUtc().toString(Qt::ISODate));
    });
    return uploads;
  });
  registry.registerLazySingleton<ActivityBatchUploadService>(
      [r] { return r->getShared<ActivityBatchUploadServiceImpl>(); });

  // 37. the clock-in check before batches and screenshots
  registry.registerLazySingleton<AttendanceClockInGuardImpl>([r] {
    return std::make_shared<AttendanceClockInGuardImpl>(
        r->get<AttendanceRepository>(), [r]() -> TrackingOrchestrator& { return r->get<TrackingOrchestrator>(); });
  });
  registry.registerLazySingleton<AttendanceClockInGuard>([r] { return r->getShared<AttendanceClockInGuardImpl>(); });

  // 38. batch assembly
  registry.registerLazySingleton<ActivityBatchOrchestrator>([r] {
    return std::make_shared<ActivityBatchOrchestrator>(ActivityBatchDependencies{
        [r]() -> ActivityBatchUploadService& { return r->get<ActivityBatchUploadService>(); },
        r->get<InputEventCounter>(), [r]() -> AttendanceClockInGuard& { return r->get<AttendanceClockInGuard>(); },
        r->get<BatchIntervalAccumulator>(), r->get<SessionStateBuffer>(),
        [r] { return r->get<TrackingOrchestrator>().trackedActiveSeconds(); },
        [r] { return r->get<TrackingOrchestrator>().trackedIdleSeconds(); },
        [r] { return r->get<TrackingOrchestrator>().trackedMeetingSeconds(); },
        [r](QDateTime from, QDateTime to) { return r->get<AppUsageDao>().getSummariesBetween(from, to); },
        [r] { return r->get<TimelineSyncEngine>().flushOpenAppSegment(); }, r->get<Clock>()});
  });

  // 35. when screenshots are due
  registry.registerSingleton(std::make_shared<ScreenshotScheduler>(registry.get<Clock>(), registry.get<Scheduler>()));

  // 39. whether to capture, with the input counts bound to each screenshot
  registry.registerLazySingleton<ScreenshotMetricsOrchestrator>([r] {
    auto orchestrator = std::make_shared<ScreenshotMetricsOrchestratorImpl>(ScreenshotMetricsDependencies{
        r->get<ScreenshotScheduler>(), r->get<ScreenshotRepository>(), r->get<InputEventCounter>(),
        [r] { return r->get<ActivityBatchOrchestrator>().report(); },
        [r]() -> AttendanceClockInGuard& { return r->get<AttendanceClockInGuard>(); }, r->get<Clock>()});
    orchestrator->initialize();
    return orchestrator;
  });

  // 46. task timer
  registry.registerLazySingleton<TaskTimerEngine>(
      [r] { return std::make_shared<TaskTimerEngine>(r->get<TimeLogRepository>(), r->get<Clock>()); });

  // 47. the tracking session; initialize is started, not awaited
  registry.registerLazySingleton<TrackingOrchestrator>([r, channel] {
    auto orchestrator = std::make_shared<TrackingOrchestrator>(TrackingOrchestratorDependencies{
        r->get<TaskTimerEngine>(), r->get<TimelineSyncEngine>(), r->get<InputEventCounter>(),
        r->get<SessionEventLogger>(), r->get<ScreenshotMetricsOrchestrator>(), r->get<ActivityBatchOrchestrator>(),
        std::make_unique<SystemIdleSensor>(r->getShared<SystemIdleDataSource>()),
        std::make_unique<PowerMonitorImpl>(*channel), r->get<Clock>(), r->get<Scheduler>()});
    runDetached(orchestrator->initialize(), lcTracking(), QStringLiteral("tracking start-up"));
    return orchestrator;
  });

  // 48–49. attendance drives tracking
  registry.registerLazySingleton<AttendanceTrackingBridge>([r] {
    return std::make_shared<AttendanceTrackingBridge>(r->get<TrackingOrchestrator>(), r->get<TaskRepository>(),
                                                      r->get<DesktopTrackingSessionStore>(), r->get<TaskTimerEngine>());
  });
  registry.registerLazySingleton<AttendanceBloc>([r] {
    return std::make_shared<AttendanceBloc>(AttendanceBlocDependencies{
        r->get<AttendanceAuthStorage>(), r->get<RemoteActivityRepository>(), r->get<AttendanceRepository>(),
        r->get<ScreenshotUploadService>(), r->get<AttendanceClockInGuardImpl>(), r->get<AttendanceTrackingBridge>(),
        r->get<TrackingOrchestrator>(), r->get<ScreenshotMetricsOrchestrator>(), r->get<DesktopTrackingSessionStore>(),
        r->get<Clock>(), r->get<Scheduler>()});
  });

  // 50–51. what sign-out and a user switch clear
  const auto sessionActions = [r] {
    return LocalSessionActions{[r] { return r->get<ScreenshotCleanupService>().clearAllScreenshots(); },
                               [r] {
                                 r->get<DesktopTrackingSessionStore>().resetForClockOut();
                                 return completedTask();
                               },
                               [r] {
                                 r->get<TrackingOrchestrator>().resetTrackedActivity();
                                 return completedTask();
                               },
                               [r] { return r->get<InputEventCounter>().reset(); },
                               [r] { return r->get<TrackingOrchestrator>().stopSession(); },
                               [r] { return settleUnsavedWork(r); }};
  };
  registry.registerLazySingleton<LogoutLocalCleanup>(
      [sessionActions] { return std::make_shared<LogoutLocalCleanupImpl>(sessionActions()); });
  registry.registerLazySingleton<UserSessionSwitcher>([r, sessionActions] {
    return std::make_shared<UserSessionSwitcherImpl>(r->get<DatabaseManager>(), sessionActions());
  });

  // Sign-in and password recovery state, for the life of the process.
  registry.registerLazySingleton<AuthCubit>([r] {
    return std::make_shared<AuthCubit>(r->get<AttendanceAuthStorage>(), r->get<AttendanceAuthService>(),
                                       r->get<LogoutLocalCleanup>(), r->get<UserSessionSwitcher>());
  });
  registry.registerLazySingleton<ForgotPasswordCubit>([r] {
    return std::make_shared<ForgotPasswordCubit>(r->get<AttendanceAuthService>(), r->get<PreferencesStore>(),
                                                 r->get<Scheduler>());
  });

  // The shell's one setting and the window's shapes.
  registry.registerLazySingleton<AppSettingsStore>(
      [r] { return std::make_shared<AppSettingsStore>(r->get<PreferencesStore>()); });
  registry.registerLazySingleton<SettingsCubit>(
      [r] { return std::make_shared<SettingsCubit>(r->get<AppSettingsStore>()); });
  registry.registerLazySingleton<PermissionGateway>(
      [channel] { return std::make_shared<ChannelPermissionGateway>(*channel); });
  registry.registerLazySingleton<MacPermissionOnboarding>([r] {
    return std::make_shared<MacPermissionOnboarding>(r->get<PermissionGateway>(), r->get<PreferencesStore>());
  });
  if (overrides.windowManager) {
    registry.registerSingleton<WindowManager>(overrides.windowManager);
    registry.registerLazySingleton<DesktopForeground>(
        [channel] { return std::make_shared<ChannelDesktopForeground>(*channel); });
    registry.registerLazySingleton<SystemOverlayZOrderGuard>(
        [r] { return std::make_shared<SystemOverlayZOrderGuard>(r->get<DesktopForeground>(), r->get<Scheduler>()); });
    registry.registerLazySingleton<WindowManagerService>([r] {
      return std::make_shared<WindowManagerService>(r->get<WindowManager>(), r->get<PreferencesStore>(),
                                                    r->get<DesktopForeground>(), r->get<SystemOverlayZOrderGuard>(),
                                                    r->get<Scheduler>());
    });
    registry.registerLazySingleton<AppWindowCubit>(
        [r] { return std::make_shared<AppWindowCubit>(r->get<WindowManagerService>()); });
  }

  // The timer state of the application root, created on first use.
  registry.registerLazySingleton<TimerBloc>([r] {
    return std::make_shared<TimerBloc>(TimerBlocDependencies{
        r->get<TrackingOrchestrator>(), r->get<TaskRepository>(), r->get<TaskTimerEngine>(),
        r->get<TimelineSyncEngine>(), [r] { return r->get<AttendanceBloc>().state().status(); },
        [r] { r->get<ActivityBloc>().add(ActivityLoadRequested{}); }, r->get<Clock>(), r->get<Scheduler>()});
  });

  // Today's activity as the service has it, and the counters that move
  // every second while a shift runs.
  registry.registerLazySingleton<ActivityBloc>([r] {
    return std::make_shared<ActivityBloc>(ActivityBlocDependencies{
        r->get<RemoteActivityRepository>(), [r] { return r->get<ActivityBatchUploadServiceImpl>().flushPending(); },
        r->get<InputEventCounter>(), r->get<TrackingOrchestrator>(), r->get<Clock>(), r->get<Scheduler>()});
  });
  registry.registerLazySingleton<AppsCubit>(
      [r] { return std::make_shared<AppsCubit>(r->get<RemoteActivityRepository>()); });
  registry.registerLazySingleton<NetworkImageLoader>([r] {
    return std::make_shared<NetworkImageLoader>(
        std::make_unique<LoggingHttpClient>(createDesktopHttpClient(r->get<Scheduler>())),
        NetworkImageLoader::Signing{[r] { return r->get<AttendanceAuthStorage>().baseUrl(); },
                                    [r] { return r->get<AttendanceAuthStorage>().token(); }});
  });
  registry.registerLazySingleton<ScreenshotsCubit>(
      [r] { return std::make_shared<ScreenshotsCubit>(r->get<RemoteScreenshotRepository>()); });
  registry.registerLazySingleton<ActivityCounterCubit>([r] {
    return std::make_shared<ActivityCounterCubit>(ActivityCounterDependencies{
        r->get<ActivityBloc>(), [r] { return r->get<AttendanceBloc>().state().status(); }, r->get<AttendanceBloc>(),
        [r] { return r->get<TrackingOrchestrator>().isInCall(); },
        [r] { return r->get<TimerBloc>().state().isIdleAway; }, r->get<Clock>(), r->get<Scheduler>()});
  });
}

}  // namespace corvantix
