#include "domain/services/app_usage_naming.h"
#include "domain/entities/session_event_type.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

TEST(AppUsageNamingTest, DisplayNamesFromProcessNames) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"com.apple.Safari", "Safari"},
      {"code.exe", "Code"},
      {"Xcode.app", "Xcode"},
      {"   ", "Unknown"},
      {"", "Unknown"},
      {"slack", "Slack"},
      {"TOOL.EXE", "TOOL"},
      {"name.", "Name."},
      {".exe", ".exe"},
      {" gimp-2.10 ", "10"},
  };
  for (const auto& [process, expected] : cases)
    EXPECT_EQ(appDisplayNameFrom(process), expected) << process.toStdString();
  EXPECT_EQ(resolveAppDisplayName(QStringLiteral("  Visual Studio Code "), "code"), "Visual Studio Code");
  EXPECT_EQ(resolveAppDisplayName(QStringLiteral("  "), "code"), "Code");
}

TEST(AppUsageNamingTest, HostnamesFromAddresses) {
  const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases = {
      {"https://www.ExAmple.org/path?q=1", "example.org"},
      {"www.ExAmple.org/path", "example.org"},
      {"http://sub.example.co.uk:8080/", "sub.example.co.uk"},
      {"file:///etc/passwd", std::nullopt},
      {"about:blank", std::nullopt},
      {"ftp://example.org", std::nullopt},
      {"   ", std::nullopt},
      {std::nullopt, std::nullopt},
      {"https://exa_mple.org", std::nullopt},
      {"https://-bad.org", std::nullopt},
  };
  for (const auto& [url, expected] : cases) {
    EXPECT_EQ(hostnameFromUrl(url), expected) << url.value_or("<none>").toStdString();
  }
}

TEST(AppUsageNamingTest, UsageIdentityOfAppsAndWebsites) {
  EXPECT_TRUE(isBrowserProcess(" Org.Mozilla.Firefox "));
  EXPECT_FALSE(isBrowserProcess("code"));
  EXPECT_EQ(resolveUsageIdentity(std::nullopt, "firefox", QStringLiteral("https://www.example.org/a")),
            (ResolvedUsageIdentity{"website", "example.org", "example.org"}));
  EXPECT_EQ(resolveUsageIdentity(QStringLiteral("Firefox"), "firefox", std::nullopt),
            (ResolvedUsageIdentity{"website", "firefox", "Firefox"}));
  EXPECT_EQ(resolveUsageIdentity(std::nullopt, "code", QStringLiteral("https://example.org")),
            (ResolvedUsageIdentity{"app", "code", "Code"}));
}

TEST(SessionEventTypeTest, NamesAndUploadNames) {
  EXPECT_EQ(sessionEventTypeName(SessionEventType::breakResumed), "breakResumed");
  EXPECT_EQ(sessionEventUploadName(SessionEventType::approachingIdle), QStringLiteral("idle_soon"));
  EXPECT_FALSE(sessionEventUploadName(SessionEventType::sessionStopped).has_value());
  EXPECT_EQ(sessionEventTypeFromUploadName("  Clock_Out "), SessionEventType::clockOut);
  EXPECT_EQ(sessionEventTypeFromUploadName("stopped"), SessionEventType::sessionStopped);
  EXPECT_FALSE(sessionEventTypeFromUploadName("sessionStarted").has_value());
}

}  // namespace
}  // namespace corvantix
