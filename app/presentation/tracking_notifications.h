#pragma once

#include "core/desktop/desktop_notifier.h"
#include "core/time/scheduler.h"
#include "domain/entities/tracking_session.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <optional>

namespace corvantix {

// What the notifications say, and when: tracking started, paused (a break
// or an idle pause), resumed and stopped; a screenshot stored, with its time;
// and, once per stretch, the service unreachable for five minutes while
// tracking. Fed by the engine's session, the service's reachability and the
// screenshots; says it through `notify`.
class TrackingNotifications {
 public:
  using Notify = std::function<void(DesktopNotifier::Kind kind, const QString& summary, const QString& body)>;
  static constexpr std::chrono::minutes kOfflineFor{5};

  TrackingNotifications(Notify notify, Scheduler& scheduler) : notify_(std::move(notify)), scheduler_(scheduler) {}

  void onSession(const std::optional<TrackingSession>& session);
  void onReachable(bool reachable);
  void onScreenshot(const QDateTime& capturedAt);

 private:
  [[nodiscard]] bool tracking() const { return status_ == SessionStatus::running; }
  void watchOffline();

  Notify notify_;
  Scheduler& scheduler_;
  std::optional<SessionStatus> status_;
  bool reachable_ = true;
  bool offlineTold_ = false;
  TimerPtr offlineTimer_;
};

}  // namespace corvantix
