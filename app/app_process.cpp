#include "app_process.h"

#include "composition_root.h"
#include "core/async/run_detached.h"
#include "core/desktop/autostart_entry.h"
#include "core/desktop/desktop_notifier.h"
#include "core/desktop/system_resume_detector.h"
#include "core/di/injection.h"
#include "core/logging/log.h"
#include "core/network/connectivity.h"
#include "core/network/desktop_proxy_factory.h"
#include "core/network/network_status_reporter.h"
#include "core/startup/platform_check.h"
#include "core/startup/quit_sequence.h"
#include "data/datasources/local/database_manager.h"
#include "data/datasources/platform/system_location_data_source.h"
#include "data/datasources/remote/attendance_auth_storage.h"
#include "domain/services/activity_batch_upload_service_impl.h"
#include "domain/services/screenshot_metrics_orchestrator.h"
#include "domain/services/screenshot_upload_service.h"
#include "domain/services/tracker_health.h"
#include "domain/services/tracking_orchestrator.h"
#include "infrastructure/linux/qt_window_manager.h"
#include "infrastructure/linux/termination_signals.h"
#include "infrastructure/single_instance_guard.h"
#include "presentation/app_scope.h"
#include "presentation/blocs/app_window_cubit.h"
#include "presentation/desktop_shell.h"
#include "presentation/tracking_notifications.h"

#include <QCoro/QCoroSignal>

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QPixmapCache>
#include <QQuickWindow>

namespace corvantix {
namespace {

void exitSoon(int code) {
  // Queued: start-up may finish before the host has entered its event loop,
  // where a direct exit() would be lost.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [code]() { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

}  // namespace

AppProcess::AppProcess(QQmlEngine& engine, QQuickWindow& window, QObject* parent)
    : QObject(parent), window_(window), engine_(engine), rootView_(engine, window) {
  // The render thread reports the frame; the receiver brings it to this one.
  connect(
      &window_, &QQuickWindow::frameSwapped, this,
      [this] {
        firstFrameDrawn_ = true;
        emit firstFrameDrawn();
      },
      static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

AppProcess::~AppProcess() = default;

QCoro::Task<> AppProcess::start() {
  try {
    const StartupOutcome outcome = co_await bootstrap(*this);
    if (outcome == StartupOutcome::AnotherInstanceRunning) {
      qCInfo(lcStartup) << "another instance is running; it was brought to the front";
      exitSoon(0);
    }
  } catch (const std::exception& e) {
    qCCritical(lcStartup).noquote().nospace() << "startup failed: " << e.what();
    rootView_.showStartupFailure(QString::fromUtf8(e.what()));
  }
}

QCoro::Task<> AppProcess::quit() {
  if (quitting_) co_return;
  quitting_ = true;
  QuitActions actions;
  // No orchestrator built means no session ran: nothing to send.
  if (hasServiceRegistry() && serviceRegistry().isBuilt<TrackingOrchestrator>()) {
    actions.sendFinalBatch = [] {
      ServiceRegistry& registry = serviceRegistry();
      return sendFinalActivityBatch(registry.get<TrackingOrchestrator>(),
                                    registry.get<ActivityBatchUploadServiceImpl>());
    };
  }
  if (hasServiceRegistry() && serviceRegistry().isRegistered<DatabaseManager>()) {
    actions.closeDatabase = []() { return serviceRegistry().get<DatabaseManager>().close(); };
  }
  actions.releaseLock = [this]() {
    if (guard_.isSet()) guard_->release();
  };
  actions.exitProcess = []() { exitSoon(0); };
  co_await runQuitSequence(scheduler_, std::move(actions));
}

void AppProcess::ensureDesktopPlatform() { corvantix::ensureDesktopPlatform(); }

void AppProcess::limitImageCache() {
  // 32 MiB for decoded images (the cache takes kilobytes).
  QPixmapCache::setCacheLimit(32 * 1024);
}

SingleInstanceGuard& AppProcess::createSingleInstanceGuard() {
  guard_.set(SingleInstanceGuardFactory::create());
  return *guard_;
}

QCoro::Task<> AppProcess::initializeDateFormatting() {
  // Every date and number text of the application is US English.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  co_return;
}

QCoro::Task<> AppProcess::initSystemProxy() {
  SystemProxyResolver::init();
  co_return;
}

QCoro::Task<> AppProcess::configureDependencies() {
  auto registry = std::make_unique<ServiceRegistry>();
  InjectionOverrides overrides;
  overrides.windowManager = std::make_shared<QtWindowManager>(window_);
  co_await corvantix::configureDependencies(*registry, std::move(overrides));
  installServiceRegistry(std::move(registry));
}

void AppProcess::startLocationWarmUp() {
  runDetached(serviceRegistry().get<LocationDataSource>().warmUp(), lcPlatform(), QStringLiteral("location warm-up"));
}

QCoro::Task<> AppProcess::initializeDesktopShell() {
  ServiceRegistry& registry = serviceRegistry();
  DesktopShellActions actions;
  actions.show = [] {
    runDetached(serviceRegistry().get<AppWindowCubit>().restoreDashboard(), lcWindow(), QStringLiteral("show"));
  };
  actions.quit = [this] { runDetached(quit(), lcStartup(), QStringLiteral("quit")); };
  actions.modeSelected = [](MiniTrackerMode mode) {
    runDetached(serviceRegistry().get<SettingsCubit>().setMiniTrackerMode(mode), lcWindow(),
                QStringLiteral("mini tracker mode"));
  };
  actions.startAtLoginToggled = [this](bool on) {
    AutostartEntry entry;
    entry.setEnabled(on);
    shell_->showStartAtLogin(entry.isEnabled());
  };
  notifier_ = std::make_unique<DesktopNotifier>(registry.get<PreferencesStore>());
  actions.notificationToggled = [this](DesktopNotifier::Kind kind, bool on) { notifier_->setEnabled(kind, on); };
  // A second start asks for the window: the same as the tray's "Show".
  guard_->setShowHandler(actions.show);
  shell_ = new DesktopShell(std::move(actions), this);
  shell_->showStartAtLogin(AutostartEntry().isEnabled());
  std::map<DesktopNotifier::Kind, bool> notificationsOn;
  for (auto kind :
       {DesktopNotifier::Kind::screenshot, DesktopNotifier::Kind::tracking, DesktopNotifier::Kind::offline}) {
    notificationsOn[kind] = notifier_->isEnabled(kind);
  }
  shell_->showNotifications(notificationsOn);
  auto& health = registry.get<TrackerHealthMonitor>();
  connect(&health, &TrackerHealthMonitor::findingsChanged, shell_,
          [this, &health] { shell_->showHealth(health.sentences()); });
  health.start();
  notifications_ =
      std::make_unique<TrackingNotifications>([this](DesktopNotifier::Kind kind, const QString& summary,
                                                     const QString& body) { notifier_->notify(kind, summary, body); },
                                              scheduler_);
  connect(&registry.get<TrackingOrchestrator>(), &TrackingOrchestrator::sessionChanged, this,
          [this](const std::optional<TrackingSession>& session) { notifications_->onSession(session); });
  connect(&registry.get<NetworkStatusReporter>(), &NetworkStatusReporter::reachableChanged, this,
          [this](bool reachable) { notifications_->onReachable(reachable); });
  if (auto* screenshots =
          dynamic_cast<ScreenshotMetricsOrchestratorImpl*>(&registry.get<ScreenshotMetricsOrchestrator>())) {
    screenshots->setCapturedHook([this](const QDateTime& at) { notifications_->onScreenshot(at); });
  }
  auto* termination = new TerminationSignals(this);
  connect(termination, &TerminationSignals::terminationRequested, this, [this](int number) {
    qCInfo(lcStartup) << "signal" << number << "received: quitting";
    runDetached(quit(), lcStartup(), QStringLiteral("quit"));
  });
  auto& windowService = registry.get<WindowManagerService>();
  windowService.setTrayAvailable([] { return DesktopShell::trayAvailable(); });
  // The user dragging the floating strip: it settles and snaps once still.
  connect(&window_, &QWindow::xChanged, &windowService, &WindowManagerService::onWindowMoved);
  connect(&window_, &QWindow::yChanged, &windowService, &WindowManagerService::onWindowMoved);
  // Closing the window hides it to the tray (or minimises it when there is
  // no tray); only the tray's "Quit" ends the program.
  window_.installEventFilter(this);
  co_return;
}

QCoro::Task<> AppProcess::applyMiniTrackerMode() {
  SettingsCubit& settings = serviceRegistry().get<SettingsCubit>();
  shell_->showMiniTrackerMode(settings.state().miniTrackerMode);
  connect(&settings, &SettingsCubit::stateChanged, shell_,
          [this, &settings] { shell_->showMiniTrackerMode(settings.state().miniTrackerMode); });
  co_return;
}

QCoro::Task<> AppProcess::runScreenshotCleanup() {
  auto& cleanup = serviceRegistry().get<ScreenshotCleanupService>();
  co_await cleanup.runCleanup();
  cleanup.scheduleDaily();
}

void AppProcess::startScreenshotUploads() {
  auto& uploads = serviceRegistry().get<ScreenshotUploadServiceImpl>();
  uploads.schedulePeriodicRetry();
  runDetached(uploads.startConnectivityMonitoring(serviceRegistry().get<ConnectivityService>()), lcScreenshot(),
              QStringLiteral("screenshot connectivity monitoring"));
}

void AppProcess::startActivityBatchUploads() {
  auto& uploads = serviceRegistry().get<ActivityBatchUploadServiceImpl>();
  uploads.schedulePeriodicRetry();
  runDetached(uploads.startConnectivityMonitoring(serviceRegistry().get<ConnectivityService>()), lcActivity(),
              QStringLiteral("batch connectivity monitoring"));
}

bool AppProcess::startsHidden() const {
  // Started at login with a stored sign-in: straight to the tray. Without a
  // tray to come back from, or without a sign-in, the window shows.
  return QCoreApplication::arguments().contains(QLatin1String(AutostartEntry::kFlag)) &&
         serviceRegistry().get<AttendanceAuthStorage>().isConfigured() && DesktopShell::trayAvailable();
}

void AppProcess::showRootView() {
  // The application's text font, with the system's sans-serif behind it.
  QFont font(QStringLiteral("Inter"));
  font.setStyleHint(QFont::SansSerif);
  QGuiApplication::setFont(font);
  scope_ = new AppScope(serviceRegistry(), window_, this);
  AppScope::install(engine_, scope_);
  hidden_ = startsHidden();
  if (hidden_) qCInfo(lcStartup) << "started at login: in the tray";
  rootView_.showRoot(!hidden_);
}

QCoro::Task<> AppProcess::initializeTray() {
  // After the first frame, so that the icon never appears before a window
  // (at once when the window starts hidden).
  if (!firstFrameDrawn_ && !hidden_) co_await qCoro(this, &AppProcess::firstFrameDrawn);
  shell_->initializeTray();
}

void AppProcess::startResumeDetector() {
  ServiceRegistry& registry = serviceRegistry();
  resumeDetector_ = std::make_unique<SystemResumeDetector>(
      [] { return serviceRegistry().get<AppWindowCubit>().surfaceAfterSystemResume(); }, registry.get<Clock>(),
      scheduler_);
  resumeDetector_->start();
}

bool AppProcess::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Close && !quitting_) {
    event->ignore();
    serviceRegistry().get<AppWindowCubit>().hideWindow();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace corvantix
