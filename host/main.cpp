// The Corvantix Tracker executable: creates the application, the QML engine
// and the main window, registers the platform plugins on the channel, then
// loads the app library and hands over to it.
#include "linux/session_sensors.h"
#include "main_host_window.h"
#include "platform_tracking_plugin.h"
#include "plugin_registry.h"

#include <corvantix/engine/app_entry.h>
#include <corvantix/engine/in_process_messenger.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLibrary>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

namespace {

constexpr char kUsage[] =
    "Usage: corvantix-tracker [--autostart] [--diagnostics] [--help] [--version]\n"
    "\n"
    "Workforce attendance and activity tracker: sign in to your organisation's\n"
    "attendance service, clock in and out, take breaks; it lives in the tray.\n"
    "\n"
    "  --autostart  started at login: with a stored sign-in, go to the tray\n"
    "               without showing the window\n"
    "  --diagnostics  print a report for support (version, desktop, service\n"
    "               address, queues, last send, log folder) and exit\n"
    "  --help       print this text and exit\n"
    "  --version    print the version and exit\n";

// The options that answer and exit, read before anything needs a display.
std::optional<int> answerAndExit(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option(argv[i]);
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option == "--version") {
      std::printf("corvantix-tracker %s\n", CORVANTIX_VERSION);
      return 0;
    }
  }
  return std::nullopt;
}

QLibrary& appLibrary() {
  static QLibrary library(
      QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(corvantix::kAppLibraryBaseName)));
  return library;
}

// The support report: the app library's part, then what this process sees
// of the desktop (the Permissions tab's rows). No window, no display needed.
int printDiagnostics(int argc, char* argv[]) {
  QCoreApplication core(argc, argv);
  QCoreApplication::setApplicationVersion(QStringLiteral(CORVANTIX_VERSION));
  auto report =
      reinterpret_cast<corvantix::AppDiagnosticsFunction>(appLibrary().resolve(corvantix::kAppDiagnosticsSymbol));
  if (report == nullptr) {
    std::fprintf(stderr, "Corvantix Tracker could not load its app library: %s\n",
                 qPrintable(appLibrary().errorString()));
    return 1;
  }
  report();
  using namespace corvantix::host::linux_x11;
  const SessionSensors sensors = SessionSensors::open(false, false);
  const SensorBackends& found = sensors.backends();
  std::printf("Desktop session: %s\n", qPrintable(describeBackends(found)));
  if (!found.wayland() && sensors.x11() == nullptr) {
    std::printf("Desktop: no X display reachable\n");
    return 0;
  }
  const auto covered = [](Coverage coverage) {
    return coverage == Coverage::Whole ? "yes" : coverage == Coverage::Partial ? "partly" : "no";
  };
  std::printf("Desktop capabilities: window titles %s, keys and clicks %s, idle time %s, screenshots %s\n",
              covered(found.windowCoverage()), covered(found.inputCoverage()), covered(found.idleCoverage()),
              covered(sensors.captureCoverage()));
  return 0;
}

// On a Wayland session the window runs through Xwayland where there is an
// X display: a native Wayland window may not keep itself above others, place
// itself or leave the taskbar, which the strip needs. A platform chosen in
// the environment (QT_QPA_PLATFORM) still wins.
void choosePlatform() {
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
  using namespace corvantix::host::linux_x11;
  SessionFacts facts = sessionFromEnvironment();
  facts.waylandDisplay = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (!isWaylandSession(facts)) return;
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland;xcb" : "xcb");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (const std::optional<int> status = answerAndExit(argc, argv)) return *status;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--diagnostics") return printDiagnostics(argc, argv);
  }
  choosePlatform();
  QApplication application(argc, argv);
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    std::fprintf(stderr,
                 "corvantix-tracker: no X display in this Wayland session: a native window is used, and the strip "
                 "cannot stay above other windows or choose its place\n");
  }
  // The installed launcher (corvantix-tracker.desktop): desktops match the
  // running windows and the icon to it.
  QGuiApplication::setDesktopFileName(QStringLiteral("corvantix-tracker"));
  // Qt Quick's software renderer: about 80 MB less resident memory than the
  // OpenGL one on Mesa, for a UI of small flat views. QT_QUICK_BACKEND or
  // QSG_RHI_BACKEND in the environment still choose another.
  if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  }
  // The window hides to the tray; only an explicit quit ends the process.
  QApplication::setQuitOnLastWindowClosed(false);

  QQmlEngine engine;
  // Made before the window, so that it outlives it: closing the window's
  // dialogs at exit still sends the app's last calls (a prompt unpinned).
  corvantix::InProcessMessenger messenger;
  corvantix::host::MainHostWindow window;

  corvantix::host::PluginRegistry plugins(messenger.hostEnd(), window);
  corvantix::host::registerGeneratedPlugins(plugins);
  plugins.registerPlugin(QStringLiteral("PlatformTrackingPlugin"),
                         &corvantix::host::PlatformTrackingPlugin::registerWith);

  if (qEnvironmentVariableIsSet("CORVANTIX_REPORT_FIRST_FRAME")) {
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        []() {
          std::printf("first-frame-epoch-ms %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
          std::fflush(stdout);
        },
        Qt::SingleShotConnection);
  }

  if (qEnvironmentVariableIsSet("CORVANTIX_REPORT_FRAMES")) {
    // Each frame's work on the GUI thread, from the animation step to the
    // swap: what a user waits for after a click.
    auto started = std::make_shared<qint64>(0);
    QObject::connect(
        &window, &QQuickWindow::afterAnimating, &window,
        [started]() { *started = QDateTime::currentMSecsSinceEpoch(); }, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [started]() {
      const qint64 now = QDateTime::currentMSecsSinceEpoch();
      std::printf("frame-ms %lld at %lld\n", static_cast<long long>(now - *started), static_cast<long long>(now));
      std::fflush(stdout);
    });
  }

  auto entry = reinterpret_cast<corvantix::AppEntryFunction>(appLibrary().resolve(corvantix::kAppEntrySymbol));
  if (entry == nullptr) {
    std::fprintf(stderr, "Corvantix Tracker could not load its app library: %s\n",
                 qPrintable(appLibrary().errorString()));
    return 1;
  }
  const corvantix::AppLaunchContext context{&engine, &window, &messenger.appEnd()};
  entry(&context);
  return QApplication::exec();
}
