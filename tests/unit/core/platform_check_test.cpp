#include "core/startup/platform_check.h"
#include "core/di/injection.h"
#include "core/errors/exceptions.h"
#include "core/network/attendance_api_config.h"
#include "core/settings/settings_preferences_store.h"
#include "core/settings/testing_server_flag.h"
#include "data/datasources/platform/platform_channel.h"
#include "fake_channel_host.h"
#include "in_memory_preferences_store.h"
#include "task_runner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

TEST(PlatformCheckTest, AcceptsTheThreeDesktopsOnly) {
  for (const char* os : {"linux", "macos", "windows"})
    EXPECT_NO_THROW(ensureDesktopPlatformFor(QString::fromLatin1(os)));
  try {
    ensureDesktopPlatformFor(QStringLiteral("android"));
    FAIL() << "android accepted";
  } catch (const UnsupportedOperationException& e) {
    EXPECT_STREQ(e.what(), "Corvantix Tracker supports Windows, macOS and Linux desktop only (got \"android\").");
  }
  EXPECT_EQ(currentOperatingSystem(), QStringLiteral("linux"));
  EXPECT_NO_THROW(ensureDesktopPlatform());
}

TEST(ConfigureDependenciesTest, SetsTheTestingServerFlagFromTheStoredAddress) {
  struct Case {
    std::optional<QString> stored;
    bool expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, false},
      {AttendanceApiConfig::productionBaseUrl(), false},
      {AttendanceApiConfig::testingBaseUrl(), true},
      {QStringLiteral("  ") + AttendanceApiConfig::testingBaseUrl() + QStringLiteral("\t"), true},
      {AttendanceApiConfig::testingBaseUrl() + QStringLiteral("x"), false},
  };
  testing::FakeChannelHost host;
  PlatformChannel channel(host.appEnd());
  for (const auto& c : cases) {
    setTestingServerFlag(!c.expected);
    auto preferences = std::make_shared<testing::InMemoryPreferencesStore>();
    if (c.stored) preferences->setString(QStringLiteral("attendance_api_base_url"), *c.stored);
    ServiceRegistry registry;
    QTemporaryDir root;
    InjectionOverrides overrides;
    overrides.preferences = [&] { return preferences; };
    overrides.appRootDir = root.path();
    overrides.platformChannel = &channel;
    testing::runToCompletion(configureDependencies(registry, overrides));
    EXPECT_EQ(isTestingServerFlagSet(), c.expected) << c.stored.value_or(QStringLiteral("<none>")).toStdString();
    EXPECT_EQ(&registry.get<PreferencesStore>(), preferences.get());
  }
  setTestingServerFlag(false);
}

TEST(SettingsPreferencesStoreTest, KeepsTypesAcrossReopening) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("prefs.ini"));
  {
    SettingsPreferencesStore store(path);
    store.setString(QStringLiteral("s"), QStringLiteral("true"));
    store.setBool(QStringLiteral("b"), true);
    store.setDouble(QStringLiteral("d"), -12.25);
    store.setString(QStringLiteral("gone"), QStringLiteral("x"));
    store.remove(QStringLiteral("gone"));
  }
  SettingsPreferencesStore store(path);
  EXPECT_EQ(store.getString(QStringLiteral("s")), QStringLiteral("true"));
  EXPECT_EQ(store.getBool(QStringLiteral("s")), std::nullopt) << "a text is not a boolean";
  EXPECT_EQ(store.getBool(QStringLiteral("b")), true);
  EXPECT_EQ(store.getDouble(QStringLiteral("d")), -12.25);
  EXPECT_EQ(store.getString(QStringLiteral("d")), std::nullopt);
  EXPECT_FALSE(store.contains(QStringLiteral("gone")));
}

}  // namespace
}  // namespace corvantix
