#include "presentation/blocs/attendance_bloc.h"

#include "core/async/run_detached.h"
#include "core/errors/exceptions.h"
#include "core/network/network_errors.h"
#include "core/time/attendance_date_helper.h"
#include "domain/services/tracking_orchestrator.h"

namespace corvantix {
namespace {

using Seconds = std::chrono::seconds;

Seconds since(const QDateTime& anchor, const QDateTime& now) { return Seconds(anchor.secsTo(now)); }

}  // namespace

QString clockOutReasonText(ClockOutReasonType type) {
  switch (type) {
    case ClockOutReasonType::forgetToClockOut:
      return QStringLiteral("Forget to Clock out");
    case ClockOutReasonType::workingOverTime:
      return QStringLiteral("Working overtime");
    case ClockOutReasonType::approvedEarlyLeave:
      return QStringLiteral("Approved early leave");
    case ClockOutReasonType::managerRequest:
      return QStringLiteral("Manager request");
    case ClockOutReasonType::technicalIssue:
      return QStringLiteral("Technical issue");
    case ClockOutReasonType::medicalSick:
      return QStringLiteral("Medical / sick");
    case ClockOutReasonType::emergency:
      return QStringLiteral("Emergency");
    case ClockOutReasonType::other:
      break;
  }
  return {};
}

std::optional<AttendanceStatus> AttendanceState::status() const {
  if (!model || !model->attendance) return std::nullopt;
  return model->attendance->status;
}

QString AttendanceState::errorMessageForUser() const {
  return isConnectivityError ? QStringLiteral("You're offline. Check your connection and try again.") : errorText();
}

AttendanceState::Duration AttendanceState::displayBreakTime() const {
  return status() == AttendanceStatus::inBreak ? totalBreakTime + breakTime : totalBreakTime;
}

AttendanceBloc::AttendanceBloc(AttendanceBlocDependencies deps, QObject* parent)
    : Bloc<AttendanceState>(AttendanceState{}, parent), deps_(deps) {
  on<AttendanceStarted>([this](AttendanceStarted) -> QCoro::Task<> {
    started();
    return loadHomeThenTick();
  });
  on<AttendanceReset>([this](AttendanceReset) {
    reset();
    return completedTask();
  });
  on<AttendanceTick>([this](AttendanceTick) {
    tick();
    return completedTask();
  });
  on<AttendanceRefreshRequested>([this](AttendanceRefreshRequested) { return loadHome(true); });
  on<AttendanceServerStatusObserved>([this](AttendanceServerStatusObserved event) {
    return event.status != state().status() ? loadHome(false) : completedTask();
  });
  on<AttendanceClockInRequested>([this](AttendanceClockInRequested event) { return clockIn(event); });
  on<AttendanceClockOutDialogRequested>([this](AttendanceClockOutDialogRequested) {
    update([](AttendanceState& s) { s.dialog = AttendanceDialogType::clockOutConfirm; });
    return completedTask();
  });
  on<AttendanceClockOutConfirmed>([this](AttendanceClockOutConfirmed event) { return clockOut(std::move(event)); });
  on<AttendanceBreakRequested>([this](AttendanceBreakRequested) { return takeBreak(); });
  on<AttendanceUnscheduledShiftRequested>([this](AttendanceUnscheduledShiftRequested) { return unscheduledShift(); });
  on<AttendanceSiteSelected>([this](AttendanceSiteSelected event) { return siteSelected(event.siteId); });
  on<AttendanceProfessionSelected>([this](AttendanceProfessionSelected event) {
    update([&](AttendanceState& s) {
      s.selectedProfessionId = event.professionId;
      s.dialog = AttendanceDialogType::none;
    });
    add(AttendanceClockInRequested{false, true});
    return completedTask();
  });
  on<AttendanceJobConfirmProceed>([this](AttendanceJobConfirmProceed event) {
    update([](AttendanceState& s) { s.dialog = AttendanceDialogType::none; });
    add(AttendanceClockInRequested{true, event.isUnscheduled});
    return completedTask();
  });
  on<AttendanceJobConfirmCancelled>([this](AttendanceJobConfirmCancelled) {
    update([](AttendanceState& s) {
      s.dialog = AttendanceDialogType::none;
      s.isClockInLoading = false;
      s.isStartUnscheduledShiftLoading = false;
    });
    return completedTask();
  });
  on<AttendanceDialogDismissed>([this](AttendanceDialogDismissed) {
    update([](AttendanceState& s) { s.dialog = AttendanceDialogType::none; });
    return completedTask();
  });
  statusSubscription_ =
      connect(&deps_.clockInGuard, &AttendanceClockInGuardImpl::serverStatusObserved, this,
              [this](std::optional<AttendanceStatus> status) { add(AttendanceServerStatusObserved{status}); });
}

AttendanceBloc::~AttendanceBloc() { AttendanceBloc::close(); }

void AttendanceBloc::close() {
  ticker_.reset();
  disconnect(statusSubscription_);
  Bloc<AttendanceState>::close();
}

void AttendanceBloc::update(const std::function<void(AttendanceState&)>& change) {
  AttendanceState next = state();
  change(next);
  emitState(std::move(next));
}

bool AttendanceBloc::locationRequired() const {
  const auto& model = state().model;
  return !(model && model->user && model->user->isLocationRequired == false);
}

void AttendanceBloc::started() {
  update([this](AttendanceState& s) {
    s.dialog = AttendanceDialogType::none;
    if (const auto user = deps_.authStorage.getUser()) {
      s.userDisplayName = user->displayName();
      s.userImageUrl = user->image;
      s.userId = user->id;
    }
  });
}

bool AttendanceBloc::signedOutSince(quint64 signIn) const {
  return signIn != deps_.authStorage.signInGeneration() || deps_.authStorage.signedOut();
}

QCoro::Task<> AttendanceBloc::loadHomeThenTick() {
  const quint64 signIn = deps_.authStorage.signInGeneration();
  co_await loadHome(true);
  if (signedOutSince(signIn)) co_return;
  ticker_ = deps_.scheduler.periodic(std::chrono::seconds(1), [this] { add(AttendanceTick{}); });
}

void AttendanceBloc::reset() {
  ticker_.reset();
  workAnchor_.reset();
  breakAnchor_.reset();
  workBase_ = breakBase_ = Seconds(0);
  emitState(AttendanceState{});
}

QCoro::Task<> AttendanceBloc::loadHome(bool withSpinner) {
  if (deps_.authStorage.signedOut()) co_return;  // a reconnect during the sign-out asks nothing
  if (withSpinner) {
    update([](AttendanceState& s) {
      s.isLoading = true;
      s.clearError();
    });
  }
  const quint64 signIn = deps_.authStorage.signInGeneration();
  std::exception_ptr failure;
  try {
    const AttendanceHomeModel model = co_await deps_.attendance.getHome();
    // Its user signed out meanwhile: the answer fills no state and starts
    // no tracking.
    if (signedOutSince(signIn)) co_return;
    const std::optional<AttendanceRecord>& record = model.attendance;
    const std::optional<AttendanceStatus> status = record ? std::optional(record->status) : std::nullopt;
    const Seconds breakTotal = record ? minutesToDuration(record->breakMinutes).value_or(Seconds(0)) : Seconds(0);
    const BreakSplit split = AttendanceBreakDurations::split(record ? record->breakIn : std::nullopt,
                                                             record ? record->currentTime : std::nullopt,
                                                             status == AttendanceStatus::inBreak, breakTotal);
    const Seconds work = record ? minutesToDuration(record->workedMinutes).value_or(Seconds(0)) : Seconds(0);
    const QDateTime now = deps_.clock.now();
    workAnchor_.reset();
    breakAnchor_.reset();
    if (status == AttendanceStatus::working) {
      workBase_ = work;
      workAnchor_ = now;
    } else if (status == AttendanceStatus::inBreak) {
      breakBase_ = split.liveBreak;
      breakAnchor_ = now;
    }
    update([&](AttendanceState& s) {
      s.clearLoading();
      s.model = model;
      s.workTime = work;
      s.breakTime = split.liveBreak;
      s.totalBreakTime = split.earlierBreaks;
      s.clearError();
    });
    deps_.sessionStore.updateTimeTrackingId(model.timeTrackingId ? model.timeTrackingId
                                                                 : (record ? record->timeTrackingId : std::nullopt));
    co_await deps_.bridge.sync(status);
    if (signedOutSince(signIn)) {
      // The sign-out's own stop may have found the session still starting;
      // a session of the next sign-in is that sign-in's.
      if (deps_.authStorage.signedOut()) co_await deps_.orchestrator.stopSession();
      co_return;
    }
    if (status == AttendanceStatus::working) co_await deps_.screenshotUploads.flush();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && !signedOutSince(signIn)) {
    fail(failure, [](AttendanceState& s) { s.clearLoading(); });
  }
}

void AttendanceBloc::fail(const std::exception_ptr& failure, const std::function<void(AttendanceState&)>& flags) {
  AttendanceState next = state();
  flags(next);
  try {
    std::rethrow_exception(failure);
  } catch (const AttendanceApiException& e) {
    next.errorMessage = e.message();
    next.isConnectivityError = false;
  } catch (const std::exception& e) {
    next.errorMessage = errorMessageFor(e);
    next.isConnectivityError = isConnectivityFailure(e);
  }
  emitState(std::move(next));
}

void AttendanceBloc::tick() {
  const std::optional<AttendanceStatus> status = state().status();
  const QDateTime now = deps_.clock.now();
  update([&](AttendanceState& s) {
    if (status == AttendanceStatus::working && workAnchor_) {
      s.workTime = workBase_ + since(*workAnchor_, now);
    } else if (status == AttendanceStatus::inBreak && breakAnchor_) {
      s.breakTime = breakBase_ + since(*breakAnchor_, now);
    }
  });
  if (status == AttendanceStatus::working) deps_.screenshots.ensureScheduling();
}

QCoro::Task<> AttendanceBloc::clockIn(AttendanceClockInRequested event) {
  update([&](AttendanceState& s) {
    (event.isUnscheduled ? s.isStartUnscheduledShiftLoading : s.isClockInLoading) = true;
  });
  const quint64 signIn = deps_.authStorage.signInGeneration();
  std::exception_ptr failure;
  try {
    const AttendanceState current = state();
    const std::optional<qint64> id = co_await deps_.attendance.clockIn(
        event.confirm, locationRequired(), current.selectedProfessionId, current.selectedSiteId);
    if (signedOutSince(signIn)) co_return;
    deps_.sessionStore.updateTimeTrackingId(id);
    co_await loadHome(false);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || signedOutSince(signIn)) co_return;
  const auto clearFlags = [](AttendanceState& s) { s.isClockInLoading = s.isStartUnscheduledShiftLoading = false; };
  try {
    std::rethrow_exception(failure);
  } catch (const AttendanceApiException& e) {
    if (e.statusCode() == 403) {
      // The job-qualification warning: the screen asks whether to clock in anyway.
      update([&](AttendanceState& s) {
        clearFlags(s);
        s.dialog = AttendanceDialogType::jobNotQualified;
        s.pendingJobConfirmUnscheduled = event.isUnscheduled;
      });
      co_return;
    }
  } catch (...) {
  }
  fail(failure, clearFlags);
}

QCoro::Task<> AttendanceBloc::clockOut(AttendanceClockOutConfirmed event) {
  update([](AttendanceState& s) {
    s.isClockOutLoading = true;
    s.dialog = AttendanceDialogType::none;
  });
  const quint64 signIn = deps_.authStorage.signInGeneration();
  std::exception_ptr failure;
  try {
    // Screenshots of the shift reach the server before it ends.
    co_await deps_.screenshotUploads.flush();
    std::optional<double> active;
    std::optional<double> idle;
    TrackingOrchestrator& orchestrator = deps_.orchestrator;
    if (orchestrator.trackedActiveSeconds() >= 1 || orchestrator.trackedIdleSeconds() >= 1) {
      active = static_cast<double>(orchestrator.trackedActiveSeconds());
      idle = static_cast<double>(orchestrator.trackedIdleSeconds());
    } else {
      try {
        const DesktopActivitySummary summary = co_await deps_.activity.fetchActivity();
        active = static_cast<double>(summary.activeSeconds);
        idle = static_cast<double>(summary.idleSeconds);
      } catch (const std::exception&) {
        // Neither is sent.
      }
    }
    const bool reasonRequired =
        co_await deps_.attendance.clockOut(active, event.clockOutTime, idle, locationRequired(), event.reason);
    if (signedOutSince(signIn)) co_return;
    if (reasonRequired) {
      update([](AttendanceState& s) {
        s.isClockOutLoading = false;
        s.dialog = AttendanceDialogType::clockOutReason;
      });
      co_return;
    }
    co_await loadHome(false);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && !signedOutSince(signIn)) fail(failure, [](AttendanceState& s) { s.isClockOutLoading = false; });
}

QCoro::Task<> AttendanceBloc::takeBreak() {
  update([](AttendanceState& s) { s.isBreakLoading = true; });
  const quint64 signIn = deps_.authStorage.signInGeneration();
  std::exception_ptr failure;
  try {
    // The same request starts and ends a break; the next load tells which.
    co_await deps_.attendance.takeBreak(locationRequired());
    if (signedOutSince(signIn)) co_return;
    co_await loadHome(false);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && !signedOutSince(signIn)) fail(failure, [](AttendanceState& s) { s.isBreakLoading = false; });
}

QCoro::Task<> AttendanceBloc::unscheduledShift() {
  const quint64 signIn = deps_.authStorage.signInGeneration();
  try {
    std::vector<SelectBoxItemModel> sites = state().sites;
    if (sites.empty()) sites = co_await deps_.attendance.getSites();
    if (signedOutSince(signIn)) co_return;
    update([](AttendanceState& s) { s.dialog = AttendanceDialogType::none; });
    update([&](AttendanceState& s) {
      s.sites = sites;
      s.dialog = AttendanceDialogType::selectSite;
    });
  } catch (const AttendanceApiException& e) {
    const QString message = e.message();
    if (!signedOutSince(signIn)) update([&](AttendanceState& s) { s.errorMessage = message; });
  }
}

QCoro::Task<> AttendanceBloc::siteSelected(qint64 siteId) {
  update([&](AttendanceState& s) {
    s.selectedSiteId = siteId;
    s.dialog = AttendanceDialogType::none;
  });
  const quint64 signIn = deps_.authStorage.signInGeneration();
  try {
    const std::vector<SelectBoxItemModel> professions = co_await deps_.attendance.getProfessions(siteId);
    if (professions.empty() || signedOutSince(signIn)) co_return;
    update([&](AttendanceState& s) {
      s.professions = professions;
      s.dialog = AttendanceDialogType::selectProfession;
    });
  } catch (const AttendanceApiException& e) {
    const QString message = e.message();
    if (!signedOutSince(signIn)) update([&](AttendanceState& s) { s.errorMessage = message; });
  }
}

}  // namespace corvantix
