#include "platform_tracking_plugin.h"

#include "input_event_counter_native.h"
#include "linux/dbus_power_monitor.h"
#include "linux/pulse_microphone.h"
#include "linux/x11_desktop.h"
#include "linux/xi2_input_monitor.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrent>

#include <ctime>

namespace corvantix::host {
namespace {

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
      desktop_(linux_x11::X11Desktop::open()),
      urls_(nullptr) {
  auto& counter = InputEventCounterNative::instance();
  counter.setMonitor(std::make_unique<linux_x11::Xi2InputMonitor>([&counter] { counter.countKey(); },
                                                                  [&counter] { counter.countMouseButton(); }));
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
  if (m == "getForegroundWindow") return foregroundWindow(std::move(result));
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
    if (desktop_) desktop_->stopWatchingForeground();
    return result.success();
  }
  if (m == "getMonotonicSeconds") return result.success(monotonicSeconds());
  if (m == "getIdleSeconds") {
    const auto idle = desktop_ ? desktop_->idleSeconds() : std::nullopt;
    return result.success(idle.value_or(0.0));
  }
  if (m == "getAppBundlePath") return result.success(QCoreApplication::applicationDirPath().toStdString());
  if (m == "isMicrophoneInUse") return isMicrophoneInUse(std::move(result));
  if (m == "isScreenRecordingGranted" || m == "isAccessibilityGranted" || m == "requestScreenRecording" ||
      m == "requestAccessibility") {
    return result.success(true);  // no such permission exists on X11
  }
  if (m == "openScreenRecordingSettings" || m == "openAccessibilitySettings") return result.success();
  if (m == "getDesktopCapabilities") {
    const linux_x11::DesktopCapabilities found = desktop_ ? desktop_->capabilities() : linux_x11::DesktopCapabilities{};
    EncodableMap map;
    map.emplace("activeWindow", found.activeWindow);
    map.emplace("inputCounting", found.inputCounting);
    map.emplace("idleTime", found.idleTime);
    map.emplace("screenCapture", found.screenCapture);
    return result.success(map);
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

void PlatformTrackingPlugin::foregroundWindow(MethodResult result) {
  const auto window = desktop_ ? desktop_->foregroundWindow() : std::nullopt;
  if (!window) {
    EncodableMap none;
    none.emplace("processName", "");
    none.emplace("windowTitle", "");
    return result.success(none);
  }
  auto shared = std::make_shared<MethodResult>(std::move(result));
  urls_.lookup(window->processName, window->windowTitle, [window = *window, shared](std::optional<QString> url) {
    EncodableMap map;
    map.emplace("processName", window.processName.toStdString());
    map.emplace("windowTitle", window.windowTitle.toStdString());
    map.emplace("appDisplayName", window.appDisplayName.toStdString());
    map.emplace("url", url.value_or(QString()).toStdString());
    shared->success(map);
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
  if (!window_ || !desktop_) return;
  desktop_->setKeepAbove(static_cast<std::uint32_t>(window_->winId()), enabled);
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
