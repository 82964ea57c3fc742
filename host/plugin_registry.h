#pragma once

#include <corvantix/engine/binary_messenger.h>

#include <QStringList>

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QQuickWindow;

namespace corvantix::host {

// What a plugin gets when it registers: the host's end of the channel and the
// main window.
struct PluginRegistrar {
  BinaryMessenger& messenger;
  QQuickWindow& window;
};

// Registers the host's plugins in a fixed order, remembers that order and
// owns the plugin objects: they go before the messenger and window they use.
class PluginRegistry {
 public:
  using Factory = std::function<std::unique_ptr<QObject>(PluginRegistrar&)>;

  PluginRegistry(BinaryMessenger& messenger, QQuickWindow& window);
  ~PluginRegistry();

  // `factory` may be empty, or return nothing, for a facility that needs no
  // object of its own.
  void registerPlugin(const QString& name, const Factory& factory);
  [[nodiscard]] const QStringList& registeredNames() const { return names_; }

 private:
  PluginRegistrar registrar_;
  QStringList names_;
  std::vector<std::unique_ptr<QObject>> plugins_;
};

// The platform facilities the app relies on, in their fixed order:
// connectivity monitor, geolocation, package information, path provider,
// screen lister, preferences store, system tray, window manager.
void registerGeneratedPlugins(PluginRegistry& registry);

}  // namespace corvantix::host
