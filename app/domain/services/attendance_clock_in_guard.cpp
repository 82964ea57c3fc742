#include "domain/services/attendance_clock_in_guard.h"

#include "core/logging/log.h"
#include "domain/services/tracking_orchestrator.h"

namespace corvantix {

AttendanceClockInGuardImpl::AttendanceClockInGuardImpl(AttendanceRepository& attendance,
                                                       std::function<TrackingOrchestrator&()> orchestrator,
                                                       QObject* parent)
    : QObject(parent), attendance_(attendance), orchestrator_(std::move(orchestrator)) {}

QCoro::Task<bool> AttendanceClockInGuardImpl::ensureClockedIn() {
  QString failure;
  try {
    const AttendanceHomeModel home = co_await attendance_.getHome();
    const std::optional<AttendanceStatus> status =
        home.attendance ? std::optional(home.attendance->status) : std::nullopt;
    if (status == AttendanceStatus::working) co_return true;
    TrackingOrchestrator& orchestrator = orchestrator_();
    // The closing batch of the user's own break or clock-out: the server
    // already agrees, and the work before it is still to be reported.
    const auto& session = orchestrator.currentSession();
    const bool ownBreak = status == AttendanceStatus::inBreak && session && session->status == SessionStatus::paused &&
                          orchestrator.pauseReason() == PauseReason::userBreak;
    const bool ownClockOut = status == AttendanceStatus::clockedOut && orchestrator.isClosingClockOut();
    if (ownBreak || ownClockOut) co_return true;
    if (orchestrator.currentSession()) co_await orchestrator.stopSession();
    emit serverStatusObserved(status);
    co_return false;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  qCWarning(lcClockInGuard).noquote() << "Clock-in check failed — proceeding without it\nError: " + failure;
  co_return true;
}

}  // namespace corvantix
