#pragma once

#include <QString>

namespace corvantix {

// Every log line also goes to a file that support can read:
// corvantix-tracker.log in a folder only the user may enter (0700), the file
// only theirs (0600), kept to a few MiB: past kMaxBytes it becomes .log.1,
// the older ones move up, and the fifth goes.
class LogFile {
 public:
  static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;
  static constexpr int kFiles = 5;
  static constexpr const char* kFileName = "corvantix-tracker.log";

  // $XDG_STATE_HOME/CorvantixTracker/log, or ~/.local/state/CorvantixTracker/log.
  static QString defaultFolder();
  // Lines go to the file in `folder` as well as where they went before;
  // false (and nothing changes) when the folder cannot be made private.
  static bool install(const QString& folder);
  // Back to where lines went before install().
  static void uninstall();
};

}  // namespace corvantix
