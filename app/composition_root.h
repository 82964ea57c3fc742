#pragma once

#include "core/di/service_registry.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace corvantix {

class PreferencesStore;
class PlatformChannel;
class CredentialStore;
class Clock;
class Scheduler;
class WindowManager;
class LocationDataSource;

// What configureDependencies builds from outside; production leaves these
// empty and gets the real parts.
struct InjectionOverrides {
  std::function<std::shared_ptr<PreferencesStore>()> preferences;
  std::shared_ptr<Clock> clock;
  std::shared_ptr<Scheduler> scheduler;
  // Folder of the per-user databases; the platform's data folder when empty.
  QString appRootDir;
  // The channel to the host; the process-wide one when empty.
  PlatformChannel* platformChannel = nullptr;
  // The secure credential store; the desktop keyring when empty.
  std::shared_ptr<CredentialStore> credentials;
  // The application window's manager; the window services are only
  // registered when one is given.
  std::shared_ptr<WindowManager> windowManager;
  // Where the machine is; the system's positioning service when empty.
  std::shared_ptr<LocationDataSource> location;
};

// The id of the signed-in user stored in the preferences, if any.
std::optional<QString> storedUserId(const PreferencesStore& preferences);

// The composition root: fills `registry` in its fixed order with every
// layer's services and sets the testing-server flag from the stored service
// address.
QCoro::Task<> configureDependencies(ServiceRegistry& registry, InjectionOverrides overrides = {});

}  // namespace corvantix
