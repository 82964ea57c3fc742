#pragma once

#include <corvantix/engine/binary_messenger.h>

#include <QStringList>

#include <functional>

class QQuickWindow;

namespace corvantix::host {

// What a plugin gets when it registers: the host's end of the channel and the
// main window.
struct PluginRegistrar {
  BinaryMessenger& messenger;
  QQuickWindow& window;
};

// Registers the host's plugins in a fixed order and remembers that order.
class PluginRegistry {
 public:
  PluginRegistry(BinaryMessenger& messenger, QQuickWindow& window);

  void registerPlugin(const QString& name, const std::function<void(PluginRegistrar&)>& registerWith);
  [[nodiscard]] const QStringList& registeredNames() const { return names_; }

 private:
  PluginRegistrar registrar_;
  QStringList names_;
};

// The platform facilities the app relies on, in their fixed order:
// connectivity monitor, geolocation, package information, path provider,
// screen lister, preferences store, system tray, window manager.
void registerGeneratedPlugins(PluginRegistry& registry);

}  // namespace corvantix::host
