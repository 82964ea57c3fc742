#include "platform_tracking_plugin.h"

#include <ctime>

namespace corvantix::host {

double monotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

PlatformTrackingPlugin::PlatformTrackingPlugin(PluginRegistrar& registrar)
    : channel_(registrar.messenger, kPlatformChannelName) {
  channel_.setMethodCallHandler(
      [this](const MethodCall& call, MethodResult result) { handle(call, std::move(result)); });
}

void PlatformTrackingPlugin::registerWith(PluginRegistrar& registrar) {
  // Lives as long as the process, like the channel it serves.
  static std::unique_ptr<PlatformTrackingPlugin> instance;
  instance = std::make_unique<PlatformTrackingPlugin>(registrar);
}

void PlatformTrackingPlugin::handle(const MethodCall& call, MethodResult result) {
  if (call.method == "getMonotonicSeconds") {
    result.success(monotonicSeconds());
    return;
  }
  result.notImplemented();
}

}  // namespace corvantix::host
