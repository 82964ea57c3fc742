#include "core/di/injection.h"

#include "core/di/set_once.h"
#include "core/network/attendance_api_config.h"
#include "core/settings/settings_preferences_store.h"
#include "core/settings/testing_server_flag.h"
#include "core/time/clock.h"
#include "core/time/scheduler.h"

namespace corvantix {
namespace {

SetOnce<ServiceRegistry>& processRegistry() {
  static SetOnce<ServiceRegistry> registry;
  return registry;
}

const QString kBaseUrlKey = QStringLiteral("attendance_api_base_url");

}  // namespace

ServiceRegistry& serviceRegistry() { return *processRegistry(); }
bool hasServiceRegistry() { return processRegistry().isSet(); }
void installServiceRegistry(std::unique_ptr<ServiceRegistry> registry) { processRegistry().set(std::move(registry)); }

QCoro::Task<> configureDependencies(ServiceRegistry& registry, InjectionOverrides overrides) {
  // Time sources every engine takes.
  registry.registerSingleton<Clock>(overrides.clock ? overrides.clock : std::make_shared<SystemClock>());
  registry.registerSingleton<Scheduler>(overrides.scheduler ? overrides.scheduler : std::make_shared<QtScheduler>());

  // 1. key-value preferences store
  registry.registerSingleton<PreferencesStore>(overrides.preferences ? overrides.preferences()
                                                                     : std::make_shared<SettingsPreferencesStore>());

  // The testing-server flag follows the stored service address; none stored
  // means production.
  const PreferencesStore& preferences = registry.get<PreferencesStore>();
  const QString baseUrl = preferences.getString(kBaseUrlKey).value_or(AttendanceApiConfig::productionBaseUrl());
  setTestingServerFlag(AttendanceApiConfig::isTestingServer(baseUrl));

  co_return;
}

}  // namespace corvantix
