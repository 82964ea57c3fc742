#pragma once

#include "core/settings/preferences_store.h"

#include <optional>

namespace corvantix {

// The current time-tracking id, kept in the preferences.
class DesktopTrackingSessionStore {
 public:
  static constexpr const char* kKey = "desktop_tracking_time_tracking_id";

  explicit DesktopTrackingSessionStore(PreferencesStore& preferences);

  [[nodiscard]] std::optional<qint64> timeTrackingId() const { return id_; }
  // Ignores none and values not above 0.
  void updateTimeTrackingId(std::optional<qint64> id);
  void resetForClockOut();

 private:
  PreferencesStore& preferences_;
  std::optional<qint64> id_;
};

}  // namespace corvantix
