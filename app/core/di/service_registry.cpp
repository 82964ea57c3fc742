#include "core/di/service_registry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace corvantix {

QString ServiceRegistry::typeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  QString name = QString::fromUtf8(status == 0 && demangled ? demangled : type.name());
  std::free(demangled);
  return name;
}

ServiceRegistry::Entry& ServiceRegistry::insert(const std::type_info& type) {
  auto [it, inserted] = entries_.try_emplace(type);
  if (!inserted) {
    throw StateError(QStringLiteral("%1 is already registered").arg(typeName(type)));
  }
  return it->second;
}

std::shared_ptr<void> ServiceRegistry::resolve(const std::type_info& type) {
  auto it = entries_.find(type);
  if (it == entries_.end()) {
    throw StateError(QStringLiteral("%1 is not registered").arg(typeName(type)));
  }
  if (it->second.instance) return it->second.instance;
  if (it->second.constructing) {
    throw StateError(QStringLiteral("%1 depends on itself").arg(typeName(type)));
  }
  it->second.constructing = true;
  std::shared_ptr<void> instance;
  try {
    instance = it->second.factory();
  } catch (...) {
    entries_.at(type).constructing = false;
    throw;
  }
  if (!instance) {
    entries_.at(type).constructing = false;
    throw StateError(QStringLiteral("the factory of %1 returned nothing").arg(typeName(type)));
  }
  // The factory may have registered other services: look the entry up again.
  Entry& entry = entries_.at(type);
  entry.constructing = false;
  entry.instance = instance;
  created_.push_back(instance);
  return instance;
}

void ServiceRegistry::reset() {
  // Forget the entries first so that a destructor looking something up fails
  // loudly instead of resurrecting a service.
  entries_.clear();
  while (!created_.empty()) {
    created_.pop_back();
  }
}

}  // namespace corvantix
