#include "presentation/blocs/activity_counter_cubit.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "presentation/blocs/activity_bloc.h"

#include <algorithm>

namespace corvantix {

ActivityCounterCubit::ActivityCounterCubit(ActivityCounterDependencies deps, QObject* parent)
    : Cubit<ActivityCounterState>(ActivityCounterState{}, parent), deps_(std::move(deps)) {
  anchorDay_ = deps_.clock.now();
  shiftActive_ = isShiftActive(deps_.attendanceStatus());
  const ActivityState& dashboard = deps_.activity.state();
  hasTrackingSession_ = dashboard.hasTrackingSession;
  keyboardBaseline_ = dashboard.localKeyboardEvents;
  mouseBaseline_ = dashboard.localMouseEvents;
  seed(dashboard.summary);

  subscriptions_ = {
      connect(&deps_.activity, &StateMachineBase::stateChanged, this, [this] { dashboardChanged(); }),
      connect(&deps_.attendanceNotifier, &StateMachineBase::stateChanged, this, [this] { attendanceChanged(); }),
  };
  ticker_ = deps_.scheduler.periodic(std::chrono::seconds(1), [this] { perSecond(); });
}

ActivityCounterCubit::~ActivityCounterCubit() {
  *alive_ = false;
  ActivityCounterCubit::close();
}

void ActivityCounterCubit::close() {
  ticker_.reset();
  for (const auto& subscription : subscriptions_) disconnect(subscription);
  subscriptions_.clear();
  Cubit<ActivityCounterState>::close();
}

void ActivityCounterCubit::update(const std::function<void(ActivityCounterState&)>& change) {
  ActivityCounterState next = state();
  change(next);
  emitState(next);
}

void ActivityCounterCubit::rollOver() {
  const QDateTime now = deps_.clock.now();
  if (now.date() != anchorDay_.date()) {
    emitState(ActivityCounterState{.isShiftActive = state().isShiftActive});
  }
  anchorDay_ = now;
}

void ActivityCounterCubit::seed(const std::optional<DesktopActivitySummary>& summary) {
  rollOver();
  seededSummary_ = summary;
  if (!summary) {
    emitState(ActivityCounterState{.isShiftActive = shiftActive_});
    return;
  }
  const bool replace = takeServerValues_;
  takeServerValues_ = false;
  update([&](ActivityCounterState& s) {
    const auto take = [replace](qint64& counter, qint64 server) {
      counter = replace ? server : std::max(counter, server);
    };
    take(s.activeSeconds, summary->activeSeconds);
    take(s.idleSeconds, summary->idleSeconds);
    take(s.meetingSeconds, summary->meetingTime);
    take(s.keyboardEvents, summary->keyboardEvents);
    take(s.mouseEvents, summary->mouseEvents);
    s.isShiftActive = shiftActive_;
  });
}

ActivitySecondBucket ActivityCounterCubit::bucket() const {
  if (!hasTrackingSession_) return ActivitySecondBucket::none;
  const std::optional<AttendanceStatus> status = deps_.attendanceStatus();
  if (!isShiftActive(status)) return ActivitySecondBucket::none;
  const bool away = deps_.isIdleAway();
  if (status == AttendanceStatus::working && !away) return ActivitySecondBucket::active;
  return away ? ActivitySecondBucket::idle : ActivitySecondBucket::none;
}

void ActivityCounterCubit::perSecond() {
  rollOver();
  switch (bucket()) {
    case ActivitySecondBucket::none:
      return;
    case ActivitySecondBucket::idle:
      update([](ActivityCounterState& s) { ++s.idleSeconds; });
      return;
    case ActivitySecondBucket::active:
      update([](ActivityCounterState& s) { ++s.activeSeconds; });
      break;
  }
  runDetached(
      [](ActivityCounterCubit* self, std::shared_ptr<bool> alive) -> QCoro::Task<> {
        bool inCall = false;
        try {
          inCall = co_await self->deps_.isInCall();
        } catch (const std::exception& e) {
          qCDebug(lcState) << "the in-call check failed:" << e.what();
          co_return;
        }
        if (!*alive || self->isClosed() || !inCall) co_return;
        self->update([](ActivityCounterState& s) { ++s.meetingSeconds; });
      }(this, alive_),
      lcState(), QStringLiteral("meeting second"));
}

void ActivityCounterCubit::dashboardChanged() {
  const ActivityState& dashboard = deps_.activity.state();
  hasTrackingSession_ = dashboard.hasTrackingSession;
  const qint64 dk = dashboard.localKeyboardEvents - keyboardBaseline_;
  const qint64 dm = dashboard.localMouseEvents - mouseBaseline_;
  keyboardBaseline_ = dashboard.localKeyboardEvents;
  mouseBaseline_ = dashboard.localMouseEvents;
  if (shiftActive_ && (dk >= 1 || dm >= 1)) {
    update([&](ActivityCounterState& s) {
      s.keyboardEvents += std::max<qint64>(0, dk);
      s.mouseEvents += std::max<qint64>(0, dm);
    });
  }
  const bool initialAndEmpty = dashboard.status == ActivityStatus::initial && !dashboard.summary;
  if (initialAndEmpty && wasInitialAndEmpty_) return;
  wasInitialAndEmpty_ = initialAndEmpty;
  if (dashboard.summary != seededSummary_ || initialAndEmpty) seed(dashboard.summary);
}

void ActivityCounterCubit::attendanceChanged() {
  const bool active = isShiftActive(deps_.attendanceStatus());
  if (active == shiftActive_) return;
  takeServerValues_ = true;
  shiftActive_ = active;
  update([&](ActivityCounterState& s) { s.isShiftActive = active; });
}

}  // namespace corvantix
