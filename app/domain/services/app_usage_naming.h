#pragma once

#include <QString>

#include <optional>

namespace corvantix {

// What a usage segment is called: an application, or a website by host.
struct ResolvedUsageIdentity {
  QString usageType;  // "app" or "website"
  QString resolvedIdentifier;
  QString resolvedTitle;

  friend bool operator==(const ResolvedUsageIdentity&, const ResolvedUsageIdentity&) = default;
};

// Known browser processes, compared trimmed and lower-cased.
bool isBrowserProcess(const QString& processName);

// The host of an http(s) address (a missing scheme means https), lower-cased,
// without a leading "www."; nothing for other schemes or invalid hosts.
std::optional<QString> hostnameFromUrl(const std::optional<QString>& url);

// A readable name from a process name or bundle identifier:
// "com.apple.Safari" → "Safari", "code.exe" → "Code", blank → "Unknown".
QString appDisplayNameFrom(const QString& processName);

QString resolveAppDisplayName(const std::optional<QString>& appDisplayName, const QString& processName);

ResolvedUsageIdentity resolveUsageIdentity(const std::optional<QString>& appDisplayName, const QString& processName,
                                           const std::optional<QString>& url);

}  // namespace corvantix
