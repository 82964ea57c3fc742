#include "linux/dbus_power_monitor.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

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
    // This process's login session, for its Lock and Unlock signals.
    QDBusInterface manager(kLogin1, QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), system);
    manager.setTimeout(2000);
    const QDBusReply<QDBusObjectPath> session =
        manager.call(QStringLiteral("GetSessionByPID"), static_cast<quint32>(::getpid()));
    if (session.isValid()) {
      const QString path = session.value().path();
      const QString interface = QStringLiteral("org.freedesktop.login1.Session");
      any |= system.connect(kLogin1, path, interface, QStringLiteral("Lock"), this, SLOT(sessionLocked()));
      any |= system.connect(kLogin1, path, interface, QStringLiteral("Unlock"), this, SLOT(sessionUnlocked()));
    }
  }
  QDBusConnection session = QDBusConnection::sessionBus();
  if (session.isConnected()) {
    any |=
        session.connect(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                        SLOT(screenSaverActiveChanged(bool)));
  }
  return any;
}

void DbusPowerMonitor::prepareForSleep(bool sleeping) { sleeping ? onSleepOrLock_() : onWakeOrUnlock_(); }

void DbusPowerMonitor::screenSaverActiveChanged(bool active) { active ? onSleepOrLock_() : onWakeOrUnlock_(); }

void DbusPowerMonitor::sessionLocked() { onSleepOrLock_(); }

void DbusPowerMonitor::sessionUnlocked() { onWakeOrUnlock_(); }

}  // namespace corvantix::host::linux_x11
