#pragma once

#include "core/errors/exceptions.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace corvantix {

// Lookup-by-type container. A singleton is registered as a ready instance; a
// lazy singleton as a function that builds it on first lookup. The key is the
// interface type the callers ask for. Instances are destroyed in reverse order
// of creation when the registry is reset or destroyed.
class ServiceRegistry {
 public:
  ServiceRegistry() = default;
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;
  ~ServiceRegistry() { reset(); }

  template <typename T>
  void registerSingleton(std::shared_ptr<T> instance) {
    if (!instance) throw StateError(QStringLiteral("null singleton for %1").arg(typeName(typeid(T))));
    Entry& entry = insert(typeid(T));
    entry.instance = instance;
    created_.push_back(std::move(instance));
  }

  template <typename T>
  void registerLazySingleton(std::function<std::shared_ptr<T>()> factory) {
    Entry& entry = insert(typeid(T));
    entry.factory = [factory = std::move(factory)]() -> std::shared_ptr<void> { return factory(); };
  }

  template <typename T>
  [[nodiscard]] bool isRegistered() const {
    return entries_.contains(typeid(T));
  }

  // Registered and already built (a lazy singleton nobody asked for is not).
  template <typename T>
  [[nodiscard]] bool isBuilt() const {
    const auto it = entries_.find(typeid(T));
    return it != entries_.end() && it->second.instance != nullptr;
  }

  // Constructs a lazy singleton on first call. Throws StateError for a type
  // that was never registered or whose construction needs itself.
  template <typename T>
  std::shared_ptr<T> getShared() {
    return std::static_pointer_cast<T>(resolve(typeid(T)));
  }

  template <typename T>
  T& get() {
    return *getShared<T>();
  }

  void reset();

 private:
  struct Entry {
    std::shared_ptr<void> instance;
    std::function<std::shared_ptr<void>()> factory;
    bool constructing = false;
  };

  Entry& insert(const std::type_info& type);
  std::shared_ptr<void> resolve(const std::type_info& type);
  static QString typeName(const std::type_info& type);

  std::unordered_map<std::type_index, Entry> entries_;
  std::vector<std::shared_ptr<void>> created_;
};

}  // namespace corvantix
