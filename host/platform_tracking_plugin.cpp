#include "platform_tracking_plugin.h"

#include "input_event_counter_native.h"
#include "linux/dbus_power_monitor.h"
#include "linux/input_helper_monitor.h"
#include "linux/pulse_microphone.h"
#include "linux/x11_desktop.h"
#include "linux/xi2_input_monitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrent>

#include <ctime>

namespace corvantix::host {
namespace {

Q_LOGGING_CATEGORY(lcPlatformHost, "corvantix.host.platform")

const char* coverageName(linux_x11::Coverage coverage) {
  switch (coverage) {
    case linux_x11::Coverage::Whole:
      return "whole";
    case linux_x11::Coverage::Partial:
      return "partial";
    case linux_x11::Coverage::Missing:
      break;
  }
  return "missing";
}

EncodableMap countsMap(const CounterPair& counts) {
  EncodableMap map;
  map.emplace("keyboard", static_cast<std::int64_t>(counts.keyboard));
  map.emplace("mouse", static_cast<std::int64_t>(counts.mouse));
  return map;
}

// X11 has no Accessibility or Screen Recording permission to grant or reset,
// and no scripting interface to browsers.
class NoToolRunner final : public ToolRunner {
 public:
  std::optional<int> run(const QString&, const QStringList&) override { return std::nullopt; }
};

}  // namespace

double monotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

PlatformTrackingPlugin::PlatformTrackingPlugin(PluginRegistrar& registrar, QObject* parent)
    : QObject(parent),
      channel_(registrar.messenger, kPlatformChannelName),
      window_(&registrar.window),
      sensors_(linux_x11::SessionSensors::open()) {
  auto& counter = InputEventCounterNative::instance();
  if (sensors_.backends().input == linux_x11::InputSource::Helper) {
    auto helper = std::make_unique<linux_x11::InputHelperMonitor>(
        linux_x11::InputHelperMonitor::socketPath(),
        [&counter](std::uint64_t keys, std::uint64_t buttons) { counter.countPresses(keys, buttons); });
    inputHelper_ = helper.get();
    counter.setMonitor(std::move(helper));
  } else {
    counter.setMonitor(std::make_unique<linux_x11::Xi2InputMonitor>([&counter] { counter.countKey(); },
                                                                    [&counter] { counter.countMouseButton(); }));
  }
  channel_.setMethodCallHandler(
      [this](const MethodCall& call, MethodResult result) { handle(call, std::move(result)); });
}

PlatformTrackingPlugin::~PlatformTrackingPlugin() {
  InputEventCounterNative::instance().setMonitor(nullptr);
  channel_.setMethodCallHandler(nullptr);
}

std::unique_ptr<QObject> PlatformTrackingPlugin::registerWith(PluginRegistrar& registrar) {
  return std::make_unique<PlatformTrackingPlugin>(registrar);
}

void PlatformTrackingPlugin::handle(const MethodCall& call, MethodResult result) {
  auto& counter = InputEventCounterNative::instance();
  const std::string& m = call.method;
  if (m == "sampleDesktop") return result.success(desktopSample());
  if (m == "getForegroundWindow") return result.success(foregroundWindow());
  if (m == "getInputEventCounts") return result.success(countsMap(counter.totals()));
  if (m == "snapshotIntervalInputCounts") return result.success(countsMap(counter.snapshotInterval()));
  if (m == "resetInputInterval") {
    counter.resetInterval();
    return result.success();
  }
  if (m == "resetInputEventCounter") {
    counter.resetAll();
    return result.success();
  }
  if (m == "startInputEventCounter") {
    counter.start();
    return result.success();
  }
  if (m == "stopInputEventCounter") {
    // Tracking stopped or paused: nothing reads the foreground until it
    // starts again.
    counter.stop();
    sensors_.stopWatchingForeground();
    return result.success();
  }
  if (m == "getMonotonicSeconds") return result.success(monotonicSeconds());
  if (m == "getIdleSeconds") return idleSeconds(std::move(result));
  if (m == "getAppBundlePath") return result.success(QCoreApplication::applicationDirPath().toStdString());
  if (m == "isMicrophoneInUse") return isMicrophoneInUse(std::move(result));
  if (m == "isScreenRecordingGranted" || m == "isAccessibilityGranted" || m == "requestScreenRecording" ||
      m == "requestAccessibility") {
    return result.success(true);  // no such permission exists on X11
  }
  if (m == "openScreenRecordingSettings" || m == "openAccessibilitySettings") return result.success();
  if (m == "getDesktopCapabilities") {
    // Each sensor with how much of the desktop its source sees; the
    // booleans (the whole desktop) are what older readers take.
    const linux_x11::SensorBackends& backends = sensors_.backends();
    // The input helper's coverage is its answer now: it may refuse this
    // user while another session has the seat, or find no device.
    const linux_x11::Coverage input = inputHelper_ == nullptr     ? backends.inputCoverage()
                                      : inputHelper_->countsNow() ? linux_x11::Coverage::Whole
                                                                  : linux_x11::Coverage::Missing;
    const std::pair<const char*, linux_x11::Coverage> sensors[] = {{"activeWindow", backends.windowCoverage()},
                                                                   {"inputCounting", input},
                                                                   {"idleTime", backends.idleCoverage()},
                                                                   {"screenCapture", sensors_.captureCoverage()}};
    EncodableMap map;
    EncodableMap coverage;
    for (const auto& [key, covered] : sensors) {
      map.emplace(key, covered == linux_x11::Coverage::Whole);
      coverage.emplace(key, coverageName(covered));
    }
    map.emplace("coverage", coverage);
    map.emplace("desktop", linux_x11::desktopName(backends.desktop));
    if (inputHelper_ != nullptr) map.emplace("inputHelper", true);
    // Websites: whether the last browser read found its page (absent before
    // the first), and whether the desktop's accessibility is on, which the
    // browsers follow.
    if (const std::optional<bool> found = addresses_.lastReadFound()) map.emplace("websitesFound", *found);
    auto shared = std::make_shared<MethodResult>(std::move(result));
    linux_x11::askDesktopAccessibility(this, [shared, map](bool on) mutable {
      map.emplace("accessibility", on);
      shared->success(map);
    });
    return;
  }
  if (m == "enableAccessibility") {
    auto shared = std::make_shared<MethodResult>(std::move(result));
    linux_x11::turnOnDesktopAccessibility(this, [shared](bool on) { shared->success(on); });
    return;
  }
  if (m == "resetPermissions") {
    NoToolRunner runner;
    return result.success(resetPrivacyPermissions(std::nullopt, runner));  // no application identifier here
  }
  if (m == "setOverlayWindowLevel") {
    setOverlayLevel(call.arguments);
    return result.success();
  }
  if (m == "activateApp") {
    activateApp();
    return result.success();
  }
  if (m == "releaseSleepDelay") {
    if (power_) power_->releaseSleepDelay();
    return result.success();
  }
  if (m == "registerPowerCallbacks") {
    registerPowerCallbacks();
    return result.success();
  }
  result.notImplemented();
}

EncodableMap PlatformTrackingPlugin::foregroundWindow() {
  const auto window = sensors_.foregroundWindow();
  EncodableMap map;
  if (!window) {
    map.emplace("processName", "");
    map.emplace("windowTitle", "");
    return map;
  }
  // A browser's page as far as known now: the second never waits for the
  // browser to tell it.
  const std::optional<QString> url = addresses_.addressOf(*window);
  map.emplace("processName", window->processName.toStdString());
  map.emplace("windowTitle", window->windowTitle.toStdString());
  map.emplace("appDisplayName", window->appDisplayName.toStdString());
  map.emplace("url", url.value_or(QString()).toStdString());
  return map;
}

EncodableMap PlatformTrackingPlugin::desktopSample() {
  EncodableMap map;
  map.emplace("window", foregroundWindow());
  map.emplace("counts", countsMap(InputEventCounterNative::instance().totals()));
  // The audio server is reached in the background; until then the
  // microphone is left out and the app asks for it on its own.
  if (!microphone_) microphone_ = std::make_shared<linux_x11::PulseRecordingMonitor>();
  if (const std::optional<bool> known = microphone_->known()) map.emplace("microphone", *known);
  return map;
}

// Null when the time since the last input cannot be known: a reader must
// never take it for a user who just typed.
void PlatformTrackingPlugin::idleSeconds(MethodResult result) {
  if (sensors_.backends().idle != linux_x11::IdleSource::MutterIdleMonitor) {
    const std::optional<double> seconds = sensors_.idleSeconds();
    return seconds ? result.success(*seconds) : result.success(EncodableValue());
  }
  QDBusMessage ask = QDBusMessage::createMethodCall(
      QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
      QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask, 500), this);
  auto shared = std::make_shared<MethodResult>(std::move(result));
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [shared](QDBusPendingCallWatcher* call) {
    const QDBusPendingReply<quint64> reply = *call;
    call->deleteLater();
    if (reply.isError()) {
      qCDebug(lcPlatformHost) << "Mutter's idle monitor did not answer:" << reply.error().message();
      return shared->success(EncodableValue());
    }
    shared->success(static_cast<double>(reply.value()) / 1000.0);
  });
}

void PlatformTrackingPlugin::isMicrophoneInUse(MethodResult result) {
  if (!microphone_) microphone_ = std::make_shared<linux_x11::PulseRecordingMonitor>();
  if (const std::optional<bool> known = microphone_->known()) return result.success(*known);
  // Still connecting to the audio server: wait for it off the main loop.
  auto* watcher = new QFutureWatcher<bool>(this);
  auto shared = std::make_shared<MethodResult>(std::move(result));
  connect(watcher, &QFutureWatcher<bool>::finished, this, [watcher, shared]() {
    shared->success(watcher->result());
    watcher->deleteLater();
  });
  watcher->setFuture(QtConcurrent::run([monitor = microphone_] { return monitor->isRecording(); }));
}

void PlatformTrackingPlugin::setOverlayLevel(const EncodableValue& arguments) {
  bool enabled = false;
  if (arguments.is<EncodableMap>()) {
    const auto& map = arguments.as<EncodableMap>();
    auto it = map.find("enabled");
    enabled = it != map.end() && it->second.is<bool>() && it->second.as<bool>();
  }
  if (!window_) return;
  if (linux_x11::X11Desktop* x11 = sensors_.x11(); x11 != nullptr && QGuiApplication::platformName() == "xcb") {
    x11->setKeepAbove(static_cast<std::uint32_t>(window_->winId()), enabled);
    return;
  }
  static bool told = false;
  if (enabled && !std::exchange(told, true)) {
    qCInfo(lcPlatformHost) << "a native Wayland window cannot keep itself above others: the strip stays where the "
                              "compositor puts it";
  }
}

void PlatformTrackingPlugin::activateApp() {
  if (!window_) return;
  if (window_->windowState() & Qt::WindowMinimized) window_->setWindowState(Qt::WindowNoState);
  window_->show();
  window_->raise();
  window_->requestActivate();
}

void PlatformTrackingPlugin::registerPowerCallbacks() {
  power_ = std::make_unique<linux_x11::DbusPowerMonitor>([this] { sendToApp("onSleepOrLock"); },
                                                         [this] { sendToApp("onWakeOrUnlock"); });
  power_->start();
}

void PlatformTrackingPlugin::sendToApp(const char* method) { channel_.invokeMethod(method); }

}  // namespace corvantix::host
