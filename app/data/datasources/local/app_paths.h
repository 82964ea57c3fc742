#pragma once

#include <QString>

#include <optional>

namespace corvantix {

// The application's folders. On Linux the root is under the XDG data home.
struct AppPaths {
  QString rootDir;
  QString legacyDbPath;
  QString screenshotsDir;

  // The platform's application-support folder joined with "CorvantixTracker";
  // creates the root and screenshots folders.
  static AppPaths resolve();
  // The same layout under `rootDir` (tests, tools).
  static AppPaths resolveAt(const QString& rootDir);

  // The user's file key: the trimmed id with every character outside
  // [A-Za-z0-9_-] replaced by "_"; "anonymous" for no id or a blank one.
  static QString dbKey(const std::optional<QString>& userId);
  [[nodiscard]] QString dbPathForUser(const std::optional<QString>& userId) const;
};

}  // namespace corvantix
