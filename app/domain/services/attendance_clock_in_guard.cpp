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
    // Clocked out on the server (elsewhere, or the user's own clock-out whose
    // reload has not reached the bridge yet): the session ends as a
    // clock-out, so its closing batch carries the last stretch and goes out
    // once; this call itself sends nothing.
    if (orchestrator.currentSession()) co_await orchestrator.stopSession(status == AttendanceStatus::clockedOut);
    emit serverStatusObserved(status);
    co_return false;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  qCWarning(lcClockInGuard).noquote() << "Clock-in check failed — proceeding without it\nError: " + failure;
  co_return true;
}

}  // namespace corvantix
