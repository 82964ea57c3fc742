#include "core/di/service_registry.h"
#include "core/di/set_once.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvantix {
namespace {

struct Greeter {
  virtual ~Greeter() = default;
  virtual std::string greet() const = 0;
};

struct EnglishGreeter : Greeter {
  explicit EnglishGreeter(std::vector<std::string>* log, std::string name = "greeter")
      : log(log), name(std::move(name)) {
    log->push_back("make " + this->name);
  }
  ~EnglishGreeter() override { log->push_back("drop " + name); }
  std::string greet() const override { return "hello"; }
  std::vector<std::string>* log;
  std::string name;
};

struct Counter {
  int value = 0;
};

TEST(ServiceRegistryTest, LazySingletonIsBuiltOnFirstLookupAndKept) {
  std::vector<std::string> log;
  ServiceRegistry registry;
  int builds = 0;
  registry.registerLazySingleton<Greeter>([&] {
    ++builds;
    return std::make_shared<EnglishGreeter>(&log);
  });
  EXPECT_EQ(builds, 0);
  EXPECT_TRUE(registry.isRegistered<Greeter>());
  EXPECT_EQ(registry.get<Greeter>().greet(), "hello");
  EXPECT_EQ(&registry.get<Greeter>(), &registry.get<Greeter>());
  EXPECT_EQ(builds, 1);
}

TEST(ServiceRegistryTest, RefusesMisuse) {
  ServiceRegistry registry;
  EXPECT_THROW(registry.get<Counter>(), StateError);
  registry.registerSingleton(std::make_shared<Counter>());
  EXPECT_THROW(registry.registerSingleton(std::make_shared<Counter>()), StateError);
  EXPECT_THROW(registry.registerLazySingleton<Counter>([] { return std::make_shared<Counter>(); }), StateError);

  // A construction that needs itself is reported, not a stack overflow.
  registry.registerLazySingleton<Greeter>([&]() -> std::shared_ptr<Greeter> {
    registry.get<Greeter>();
    return nullptr;
  });
  EXPECT_THROW(registry.get<Greeter>(), StateError);
}

TEST(ServiceRegistryTest, LazyFactoryLooksUpCollaboratorsAndInstancesDieInReverseOrder) {
  std::vector<std::string> log;
  {
    ServiceRegistry registry;
    registry.registerSingleton(std::make_shared<Counter>());
    registry.registerLazySingleton<EnglishGreeter>([&] {
      registry.get<Counter>().value += 1;
      return std::make_shared<EnglishGreeter>(&log, "first");
    });
    registry.registerLazySingleton<Greeter>([&] {
      registry.get<EnglishGreeter>();  // built as a collaborator
      return std::make_shared<EnglishGreeter>(&log, "second");
    });
    registry.get<Greeter>();
    EXPECT_EQ(registry.get<Counter>().value, 1);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"make first", "make second", "drop second", "drop first"}));
}

TEST(SetOnceTest, SecondAssignmentIsAnError) {
  SetOnce<Counter> value;
  EXPECT_FALSE(value.isSet());
  EXPECT_THROW(*value, StateError);
  value.set(std::make_unique<Counter>());
  EXPECT_THROW(value.set(std::make_unique<Counter>()), StateError);
  EXPECT_EQ(value->value, 0);
}

}  // namespace
}  // namespace corvantix
