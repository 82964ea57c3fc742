#include "plugin_registry.h"

#include <QCoreApplication>
#include <QNetworkInformation>

namespace corvantix::host {

PluginRegistry::PluginRegistry(BinaryMessenger& messenger, QQuickWindow& window) : registrar_{messenger, window} {}

PluginRegistry::~PluginRegistry() {
  while (!plugins_.empty()) plugins_.pop_back();
}

void PluginRegistry::registerPlugin(const QString& name, const Factory& factory) {
  if (names_.contains(name)) return;
  if (factory) {
    if (auto plugin = factory(registrar_)) plugins_.push_back(std::move(plugin));
  }
  names_.append(name);
}

void registerGeneratedPlugins(PluginRegistry& registry) {
  // Most of these facilities are Qt modules the app library uses in-process;
  // the host only prepares what has to be set up before the app starts.
  registry.registerPlugin(QStringLiteral("connectivity monitor"), [](PluginRegistrar&) -> std::unique_ptr<QObject> {
    // Without a backend the app treats the network as reachable.
    QNetworkInformation::loadDefaultBackend();
    return nullptr;
  });
  registry.registerPlugin(QStringLiteral("geolocation"), {});
  registry.registerPlugin(QStringLiteral("package information"), [](PluginRegistrar&) -> std::unique_ptr<QObject> {
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANTIX_VERSION));
    return nullptr;
  });
  registry.registerPlugin(QStringLiteral("path provider"), [](PluginRegistrar&) -> std::unique_ptr<QObject> {
    QCoreApplication::setOrganizationName(QStringLiteral("Corvantix"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvantixTracker"));
    return nullptr;
  });
  registry.registerPlugin(QStringLiteral("screen lister"), {});
  registry.registerPlugin(QStringLiteral("preferences store"), {});
  registry.registerPlugin(QStringLiteral("system tray"), {});
  registry.registerPlugin(QStringLiteral("window manager"), {});
}

}  // namespace corvantix::host
