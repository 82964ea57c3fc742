#pragma once

#include "domain/entities/attendance_home_model.h"
#include "domain/repositories/attendance_repository.h"
#include "domain/services/tracking_collaborators.h"

#include <QObject>

#include <functional>
#include <optional>

namespace corvantix {

class TrackingOrchestrator;

// Asked before every batch and scheduled screenshot: is the user clocked in
// and working by the server? If not, tracking stops and the attendance state
// hears what the server said. An unreachable server means yes, so tracking
// goes on offline.
class AttendanceClockInGuardImpl final : public QObject, public AttendanceClockInGuard {
  Q_OBJECT

 public:
  // The orchestrator is looked up at each call: it is built on the batch
  // orchestrator, which is built on this guard.
  AttendanceClockInGuardImpl(AttendanceRepository& attendance, std::function<TrackingOrchestrator&()> orchestrator,
                             QObject* parent = nullptr);

  QCoro::Task<bool> ensureClockedIn() override;

 signals:
  void serverStatusObserved(std::optional<corvantix::AttendanceStatus> status);

 private:
  AttendanceRepository& attendance_;
  std::function<TrackingOrchestrator&()> orchestrator_;
};

}  // namespace corvantix
