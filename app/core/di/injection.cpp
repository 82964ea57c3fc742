#include "core/di/injection.h"

#include "core/di/set_once.h"

namespace corvantix {
namespace {

SetOnce<ServiceRegistry>& processRegistry() {
  static SetOnce<ServiceRegistry> registry;
  return registry;
}

}  // namespace

ServiceRegistry& serviceRegistry() { return *processRegistry(); }
bool hasServiceRegistry() { return processRegistry().isSet(); }
void installServiceRegistry(std::unique_ptr<ServiceRegistry> registry) { processRegistry().set(std::move(registry)); }

}  // namespace corvantix
