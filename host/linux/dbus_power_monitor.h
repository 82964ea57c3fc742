#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <functional>

namespace corvantix::host::linux_x11 {

// Sleep and wake from logind's PrepareForSleep, lock and unlock from the
// session's Lock/Unlock and the screensaver's ActiveChanged. Signals are
// accepted only from the owners of the well-known service names.
//
// While awake it holds a logind delay inhibitor for sleep, so the machine
// waits (up to logind's own limit) until the app has recorded its pause;
// releaseSleepDelay() lets it go on, and a new one is taken after wake.
class DbusPowerMonitor : public QObject {
  Q_OBJECT

 public:
  DbusPowerMonitor(std::function<void()> onSleepOrLock, std::function<void()> onWakeOrUnlock,
                   QObject* parent = nullptr);

  // Subscribes on the system and session buses; false when neither answers.
  bool start();
  // The app has recorded what sleep means to it. Only a sleep under way
  // lets the delay go: the app answers a screen lock the same way.
  void releaseSleepDelay();

 private slots:
  void prepareForSleep(bool sleeping);
  void screenSaverActiveChanged(bool active);
  void sessionLocked();
  void sessionUnlocked();

 private:
  std::function<void()> onSleepOrLock_;
  std::function<void()> onWakeOrUnlock_;
  QDBusUnixFileDescriptor sleepDelay_;
  bool sleeping_ = false;
  bool askingForSleepDelay_ = false;

  void subscribeToOwnSession();
  void takeSleepDelay();
};

}  // namespace corvantix::host::linux_x11
