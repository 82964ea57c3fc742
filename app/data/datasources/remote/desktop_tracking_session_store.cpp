#include "data/datasources/remote/desktop_tracking_session_store.h"

#include <cmath>

namespace corvantix {

DesktopTrackingSessionStore::DesktopTrackingSessionStore(PreferencesStore& preferences) : preferences_(preferences) {
  if (auto stored = preferences_.getDouble(QString::fromLatin1(kKey));
      stored && *stored >= 1 && std::isfinite(*stored)) {
    id_ = static_cast<qint64>(*stored);
  }
}

void DesktopTrackingSessionStore::updateTimeTrackingId(std::optional<qint64> id) {
  if (!id || *id <= 0) return;
  id_ = id;
  preferences_.setDouble(QString::fromLatin1(kKey), static_cast<double>(*id));
}

void DesktopTrackingSessionStore::resetForClockOut() {
  working_ = false;
  id_.reset();
  preferences_.remove(QString::fromLatin1(kKey));
}

}  // namespace corvantix
