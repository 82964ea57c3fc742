#pragma once

#include <QString>
#include <QStringList>

namespace corvantix {

// "Start at login" as the XDG autostart rules have it: the user's own entry
// in $XDG_CONFIG_HOME/autostart, beside the system's in the autostart folder
// of each $XDG_CONFIG_DIRS (where an administrator may put one). Turning it
// off removes the user's entry, or, when the system has one, writes the
// user's with Hidden=true, which hides the system's.
class AutostartEntry {
 public:
  static constexpr const char* kFileName = "corvantix-tracker.desktop";
  static constexpr const char* kFlag = "--autostart";

  // The user's entry in `userFolder` and the system's folders, in order;
  // empty arguments take the XDG places.
  explicit AutostartEntry(QString userFolder = {}, QStringList systemFolders = {});

  // True when the program starts at login: the user's entry if they have
  // one, else the first system entry.
  [[nodiscard]] bool isEnabled() const;
  // Writes (or hides) the user's entry; false when it cannot be written.
  bool setEnabled(bool enabled);

  [[nodiscard]] QString userEntryPath() const;
  // What the entry starts: the program's name when the one on the PATH is
  // this program, else its full path.
  static QString command();
  // `argument` as it must stand in an Exec line to reach the program as is.
  static QString execArgument(const QString& argument);

 private:
  QString userFolder_;
  QStringList systemFolders_;
};

}  // namespace corvantix
