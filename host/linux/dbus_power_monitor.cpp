#include "linux/dbus_power_monitor.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <unistd.h>

namespace corvantix::host::linux_x11 {
namespace {
const QString kLogin1 = QStringLiteral("org.freedesktop.login1");
}

DbusPowerMonitor::DbusPowerMonitor(std::function<void()> onSleepOrLock, std::function<void()> onWakeOrUnlock,
                                   QObject* parent)
    : QObject(parent), onSleepOrLock_(std::move(onSleepOrLock)), onWakeOrUnlock_(std::move(onWakeOrUnlock)) {}

bool DbusPowerMonitor::start() {
  bool any = false;
  QDBusConnection system = QDBusConnection::systemBus();
  if (system.isConnected()) {
    any |= system.connect(kLogin1, QStringLiteral("/org/freedesktop/login1"),
                          QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                          SLOT(prepareForSleep(bool)));
    subscribeToOwnSession();
    takeSleepDelay();
  }
  QDBusConnection session = QDBusConnection::sessionBus();
  if (session.isConnected()) {
    // KDE and most desktops say it on the freedesktop name, GNOME on its own.
    for (const QString& name :
         {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver")}) {
      any |= session.connect(name, QLatin1Char('/') + QString(name).replace(QLatin1Char('.'), QLatin1Char('/')), name,
                             QStringLiteral("ActiveChanged"), this, SLOT(screenSaverActiveChanged(bool)));
    }
  }
  return any;
}

// This process's login session, for its Lock and Unlock signals. Asked
// without waiting: the host's thread never blocks on the bus.
void DbusPowerMonitor::subscribeToOwnSession() {
  QDBusMessage query = QDBusMessage::createMethodCall(kLogin1, QStringLiteral("/org/freedesktop/login1"),
                                                      QStringLiteral("org.freedesktop.login1.Manager"),
                                                      QStringLiteral("GetSessionByPID"));
  query << static_cast<quint32>(::getpid());
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(query, 5000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (reply.isError()) return;
    QDBusConnection system = QDBusConnection::systemBus();
    const QString path = reply.value().path();
    const QString interface = QStringLiteral("org.freedesktop.login1.Session");
    system.connect(kLogin1, path, interface, QStringLiteral("Lock"), this, SLOT(sessionLocked()));
    system.connect(kLogin1, path, interface, QStringLiteral("Unlock"), this, SLOT(sessionUnlocked()));
  });
}

void DbusPowerMonitor::takeSleepDelay() {
  if (sleepDelay_.isValid() || askingForSleepDelay_) return;
  QDBusMessage inhibit =
      QDBusMessage::createMethodCall(kLogin1, QStringLiteral("/org/freedesktop/login1"),
                                     QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
  inhibit << QStringLiteral("sleep") << QStringLiteral("Corvantix Tracker")
          << QStringLiteral("Recording the pause before sleep") << QStringLiteral("delay");
  askingForSleepDelay_ = true;
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(inhibit, 5000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    askingForSleepDelay_ = false;
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
    if (reply.isError()) {
      qWarning("No sleep delay from logind (%s): a sleep is recorded after wake", qPrintable(reply.error().message()));
      return;
    }
    // Asked for while awake: a sleep that began meanwhile has no use for it.
    if (!sleeping_) sleepDelay_ = reply.value();
  });
}

void DbusPowerMonitor::releaseSleepDelay() {
  if (sleeping_) sleepDelay_ = QDBusUnixFileDescriptor();
}

void DbusPowerMonitor::prepareForSleep(bool sleeping) {
  sleeping_ = sleeping;
  if (sleeping) {
    onSleepOrLock_();
    return;
  }
  onWakeOrUnlock_();
  takeSleepDelay();
}

void DbusPowerMonitor::screenSaverActiveChanged(bool active) { active ? onSleepOrLock_() : onWakeOrUnlock_(); }

void DbusPowerMonitor::sessionLocked() { onSleepOrLock_(); }

void DbusPowerMonitor::sessionUnlocked() { onWakeOrUnlock_(); }

}  // namespace corvantix::host::linux_x11
