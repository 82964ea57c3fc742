#pragma once

#include "core/settings/preferences_store.h"
#include "domain/repositories/attendance_work_state.h"

#include <optional>

namespace corvantix {

// The current time-tracking id, kept in the preferences, and whether the
// user is working by attendance (screenshot uploads run only then).
class DesktopTrackingSessionStore : public AttendanceWorkState {
 public:
  static constexpr const char* kKey = "desktop_tracking_time_tracking_id";

  explicit DesktopTrackingSessionStore(PreferencesStore& preferences);

  [[nodiscard]] std::optional<qint64> timeTrackingId() const { return id_; }
  // Ignores none and values not above 0.
  void updateTimeTrackingId(std::optional<qint64> id);
  [[nodiscard]] bool isWorking() const override { return working_; }
  void setWorking(bool working) override { working_ = working; }
  // Forgets the id and the working flag.
  void resetForClockOut() override;

 private:
  PreferencesStore& preferences_;
  std::optional<qint64> id_;
  bool working_ = false;
};

}  // namespace corvantix
