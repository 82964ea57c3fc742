#include "frame_constraint.h"
#include "main_host_window.h"
#include "platform_tracking_plugin.h"
#include "plugin_registry.h"

#include "core/errors/exceptions.h"
#include "data/datasources/platform/platform_channel.h"
#include "task_runner.h"

#include <corvantix/engine/in_process_messenger.h>

#include <gtest/gtest.h>

namespace corvantix::host {
namespace {

TEST(ConstrainFrameRectTest, KeepsTheFrameInsideTheUnionOfScreens) {
  const QList<QRect> twoScreens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  struct Case {
    const char* what;
    QList<QRect> screens;
    QRect proposed;
    std::optional<QRect> expected;
  };
  const std::vector<Case> cases = {
      {"inside stays", twoScreens, QRect(100, 100, 500, 360), QRect(100, 100, 500, 360)},
      {"straddling two screens stays", twoScreens, QRect(1700, 100, 500, 360), QRect(1700, 100, 500, 360)},
      {"beyond the right edge moves left", twoScreens, QRect(3000, 10, 500, 360), QRect(2700, 10, 500, 360)},
      {"above and left moves in", twoScreens, QRect(-50, -20, 500, 360), QRect(0, 0, 500, 360)},
      {"below the union moves up", twoScreens, QRect(10, 2000, 500, 360), QRect(10, 720, 500, 360)},
      {"larger than the union goes to its corner", twoScreens, QRect(40, 40, 4000, 2000), QRect(0, 0, 4000, 2000)},
      {"no screens: platform rule", {}, QRect(3000, 10, 500, 360), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(constrainFrameRect(c.proposed, c.screens), c.expected) << c.what;
  }
}

TEST(PluginRegistryTest, RegistersThePlatformFacilitiesBeforeTheTrackingPlugin) {
  InProcessMessenger messenger;
  MainHostWindow window;
  PluginRegistry registry(messenger.hostEnd(), window);
  registerGeneratedPlugins(registry);
  registry.registerPlugin(QStringLiteral("PlatformTrackingPlugin"), &PlatformTrackingPlugin::registerWith);
  EXPECT_EQ(registry.registeredNames(),
            (QStringList{"connectivity monitor", "geolocation", "package information", "path provider", "screen lister",
                         "preferences store", "system tray", "window manager", "PlatformTrackingPlugin"}));
  EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));
}

TEST(PlatformTrackingPluginTest, ServesMonotonicSecondsAndRefusesUnknownMethods) {
  InProcessMessenger messenger;
  MainHostWindow window;
  PluginRegistrar registrar{messenger.hostEnd(), window};
  PlatformTrackingPlugin plugin(registrar);
  PlatformChannel channel(messenger.appEnd());

  const double first = testing::runToCompletion(channel.getMonotonicSeconds());
  const double second = testing::runToCompletion(channel.getMonotonicSeconds());
  EXPECT_GT(first, 0.0);
  EXPECT_GE(second, first);
  EXPECT_NEAR(first, monotonicSeconds(), 5.0);
  std::optional<MethodResponse> unknown;
  MethodChannel raw(messenger.appEnd(), kPlatformChannelName);
  raw.invokeMethod("noSuchMethod", {}, [&](MethodResponse r) { unknown = std::move(r); });
  testing::runToCompletion(channel.getMonotonicSeconds());  // lets the reply arrive
  EXPECT_EQ(unknown, MethodResponse(MethodNotImplemented{}));
}

}  // namespace
}  // namespace corvantix::host
