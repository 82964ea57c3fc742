#pragma once

#include "core/di/service_registry.h"

#include <memory>

namespace corvantix {

// The process-wide registry, installed once during start-up; the composition
// root beside the process start-up fills it.
ServiceRegistry& serviceRegistry();
bool hasServiceRegistry();
void installServiceRegistry(std::unique_ptr<ServiceRegistry> registry);

}  // namespace corvantix
