#include "plugin_registry.h"

#include <QCoreApplication>
#include <QNetworkInformation>

namespace corvantix::host {

PluginRegistry::PluginRegistry(BinaryMessenger& messenger, QQuickWindow& window) : registrar_{messenger, window} {}

void PluginRegistry::registerPlugin(const QString& name, const std::function<void(PluginRegistrar&)>& registerWith) {
  if (names_.contains(name)) return;
  if (registerWith) registerWith(registrar_);
  names_.append(name);
}

void registerGeneratedPlugins(PluginRegistry& registry) {
  // Most of these facilities are Qt modules the app library uses in-process;
  // the host only prepares what has to be set up before the app starts.
  registry.registerPlugin(QStringLiteral("connectivity monitor"), [](PluginRegistrar&) {
    // Without a backend the app treats the network as reachable.
    QNetworkInformation::loadDefaultBackend();
  });
  registry.registerPlugin(QStringLiteral("geolocation"), {});
  registry.registerPlugin(QStringLiteral("package information"), [](PluginRegistrar&) {
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANTIX_VERSION));
  });
  registry.registerPlugin(QStringLiteral("path provider"), [](PluginRegistrar&) {
    QCoreApplication::setOrganizationName(QStringLiteral("Corvantix"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvantixTracker"));
  });
  registry.registerPlugin(QStringLiteral("screen lister"), {});
  registry.registerPlugin(QStringLiteral("preferences store"), {});
  registry.registerPlugin(QStringLiteral("system tray"), {});
  registry.registerPlugin(QStringLiteral("window manager"), {});
}

}  // namespace corvantix::host
