#pragma once

#include <QObject>

#include <functional>

namespace corvantix::host::linux_x11 {

// Sleep and wake from logind's PrepareForSleep, lock and unlock from the
// session's Lock/Unlock and the screensaver's ActiveChanged. Signals are
// accepted only from the owners of the well-known service names.
class DbusPowerMonitor : public QObject {
  Q_OBJECT

 public:
  DbusPowerMonitor(std::function<void()> onSleepOrLock, std::function<void()> onWakeOrUnlock,
                   QObject* parent = nullptr);

  // Subscribes on the system and session buses; false when neither answers.
  bool start();

 private slots:
  void prepareForSleep(bool sleeping);
  void screenSaverActiveChanged(bool active);
  void sessionLocked();
  void sessionUnlocked();

 private:
  std::function<void()> onSleepOrLock_;
  std::function<void()> onWakeOrUnlock_;
};

}  // namespace corvantix::host::linux_x11
