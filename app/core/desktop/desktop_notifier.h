#pragma once

#include "core/settings/preferences_store.h"

#include <QDBusConnection>
#include <QString>

namespace corvantix {

// Notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Each kind can be
// switched off (a preference, on by default). Without a notification service
// nothing is shown and nothing fails: the call is sent and never waited for.
class DesktopNotifier {
 public:
  enum class Kind { screenshot, tracking, offline };

  explicit DesktopNotifier(PreferencesStore& preferences, QDBusConnection bus = QDBusConnection::sessionBus());

  [[nodiscard]] bool isEnabled(Kind kind) const;
  void setEnabled(Kind kind, bool enabled);
  // Shows `summary` and `body` when `kind` is on.
  void notify(Kind kind, const QString& summary, const QString& body);

  static QString preferenceKey(Kind kind);

 private:
  PreferencesStore& preferences_;
  QDBusConnection bus_;
};

}  // namespace corvantix
