#include "core/desktop/desktop_notifier.h"

#include "core/logging/log.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariantMap>

namespace corvantix {

DesktopNotifier::DesktopNotifier(PreferencesStore& preferences, QDBusConnection bus)
    : preferences_(preferences), bus_(std::move(bus)) {}

QString DesktopNotifier::preferenceKey(Kind kind) {
  switch (kind) {
    case Kind::screenshot:
      return QStringLiteral("notify_screenshot_taken");
    case Kind::tracking:
      return QStringLiteral("notify_tracking_started_stopped");
    case Kind::offline:
      return QStringLiteral("notify_working_offline");
  }
  return {};
}

bool DesktopNotifier::isEnabled(Kind kind) const { return preferences_.getBool(preferenceKey(kind)).value_or(true); }

void DesktopNotifier::setEnabled(Kind kind, bool enabled) { preferences_.setBool(preferenceKey(kind), enabled); }

void DesktopNotifier::notify(Kind kind, const QString& summary, const QString& body) {
  if (!isEnabled(kind) || !bus_.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  call << QStringLiteral("Corvantix Tracker") << 0u << QStringLiteral("corvantix-tracker") << summary << body
       << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("corvantix-tracker")}} << -1;
  // Not waited for: a desktop without the service answers with an error
  // nobody needs to see.
  bus_.asyncCall(call);
  qCDebug(lcWindow).noquote() << "notification:" << summary;
}

}  // namespace corvantix
