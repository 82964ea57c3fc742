#include "presentation/tracking_notifications.h"

#include <QLocale>

namespace corvantix {

using Kind = DesktopNotifier::Kind;

void TrackingNotifications::onSession(const std::optional<TrackingSession>& session) {
  const std::optional<SessionStatus> status = session ? std::optional(session->status) : std::nullopt;
  if (status == status_) return;
  const std::optional<SessionStatus> before = std::exchange(status_, status);
  if (status == SessionStatus::running) {
    notify_(Kind::tracking, before ? QStringLiteral("Tracking resumed") : QStringLiteral("Tracking started"),
            QStringLiteral("Your activity is recorded while you work."));
  } else if (status == SessionStatus::paused) {
    notify_(Kind::tracking, QStringLiteral("Tracking paused"),
            QStringLiteral("A break or a pause while you were away: nothing is recorded until you are back."));
  } else {
    notify_(Kind::tracking, QStringLiteral("Tracking stopped"),
            QStringLiteral("Nothing is recorded until you clock in again."));
  }
  watchOffline();
}

void TrackingNotifications::onReachable(bool reachable) {
  if (reachable == reachable_) return;
  reachable_ = reachable;
  if (reachable) offlineTold_ = false;  // the next stretch offline is told again
  watchOffline();
}

void TrackingNotifications::onScreenshot(const QDateTime& capturedAt) {
  notify_(Kind::screenshot, QStringLiteral("Screenshot taken"),
          QLocale().toString(capturedAt.time(), QLocale::ShortFormat));
}

void TrackingNotifications::watchOffline() {
  if (reachable_ || !tracking() || offlineTold_) {
    offlineTimer_.reset();
    return;
  }
  if (offlineTimer_ && offlineTimer_->isActive()) return;  // already counting this stretch
  offlineTimer_ = scheduler_.singleShot(kOfflineFor, [this] {
    if (reachable_ || !tracking() || offlineTold_) return;
    offlineTold_ = true;
    notify_(Kind::offline, QStringLiteral("Working offline — your activity is kept and sent later"), QString());
  });
}

}  // namespace corvantix
