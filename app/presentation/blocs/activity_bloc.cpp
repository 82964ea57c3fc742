#include "presentation/blocs/activity_bloc.h"

#include "core/logging/log.h"
#include "core/network/network_errors.h"
#include "domain/repositories/remote_activity_repository.h"
#include "domain/sensors/input_event_counter.h"
#include "domain/services/tracking_orchestrator.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace corvantix {
namespace {

// Later events first; where either has no time, the higher id first. That
// rule alone is no ordering a sort may rely on (timed events by time and
// untimed ones by id can form a cycle), so the two kinds are sorted apart
// and then merged by it.
std::vector<SessionStateEntity> newestFirst(std::vector<SessionStateEntity> events) {
  const auto timedEnd = std::stable_partition(events.begin(), events.end(),
                                              [](const SessionStateEntity& e) { return e.occurredAt.has_value(); });
  std::vector<SessionStateEntity> timed(events.begin(), timedEnd);
  std::vector<SessionStateEntity> untimed(timedEnd, events.end());
  std::stable_sort(timed.begin(), timed.end(), [](const SessionStateEntity& a, const SessionStateEntity& b) {
    return *a.occurredAt > *b.occurredAt;
  });
  const auto higherId = [](const SessionStateEntity& a, const SessionStateEntity& b) { return a.id > b.id; };
  std::stable_sort(untimed.begin(), untimed.end(), higherId);
  std::vector<SessionStateEntity> out;
  out.reserve(events.size());
  std::merge(untimed.begin(), untimed.end(), timed.begin(), timed.end(), std::back_inserter(out),
             [&](const SessionStateEntity& a, const SessionStateEntity& b) {
               if (a.occurredAt && b.occurredAt) return *a.occurredAt > *b.occurredAt;
               return higherId(a, b);
             });
  return out;
}

}  // namespace

ActivityBloc::ActivityBloc(ActivityBlocDependencies deps, QObject* parent)
    : Bloc<ActivityState>(ActivityState{}, parent), deps_(std::move(deps)) {
  on<ActivityLocalTickRequested>([this](ActivityLocalTickRequested) { return localTick(); });
  on<ActivityLoadRequested>([this](ActivityLoadRequested) { return load(); });
  on<ActivitySyncRequested>([this](ActivitySyncRequested) { return sync(); });
  on<ActivityTimelineRequested>([this](ActivityTimelineRequested) { return loadTimeline(); });
  on<ActivityAppsFlushRequested>([this](ActivityAppsFlushRequested) { return flushApps(); });
  on<ActivityResetRequested>([this](ActivityResetRequested) {
    ++generation_;  // what is on its way belongs to the sign-in that ended
    ActivityState next;
    next.localKeyboardEvents = state().localKeyboardEvents;
    next.localMouseEvents = state().localMouseEvents;
    emitState(std::move(next));
    return completedTask();
  });

  sessionSubscription_ = connect(&deps_.orchestrator, &TrackingOrchestrator::sessionChanged, this,
                                 [this] { add(ActivityLocalTickRequested{}); });
  ticker_ = deps_.scheduler.periodic(std::chrono::seconds(1), [this] { add(ActivityLocalTickRequested{}); });
}

ActivityBloc::~ActivityBloc() {
  *alive_ = false;
  ActivityBloc::close();
}

void ActivityBloc::close() {
  ticker_.reset();
  disconnect(sessionSubscription_);
  Bloc<ActivityState>::close();
}

void ActivityBloc::update(const std::function<void(ActivityState&)>& change) {
  ActivityState next = state();
  change(next);
  emitState(std::move(next));
}

QCoro::Task<> ActivityBloc::localTick() {
  const std::shared_ptr<bool> alive = alive_;
  const InputEventCounts counts = co_await deps_.input.getRecentCounts();
  if (!*alive) co_return;
  // The live figures of a state, to compare and to set.
  const auto liveFigures = [](auto& s) {
    return std::tie(s.isLiveTracking, s.hasTrackingSession, s.localActiveSeconds, s.localIdleSeconds,
                    s.localKeyboardEvents, s.localMouseEvents);
  };
  const auto figures = std::tuple(deps_.orchestrator.isTracking(), deps_.orchestrator.currentSession().has_value(),
                                  deps_.orchestrator.trackedActiveSeconds(), deps_.orchestrator.trackedIdleSeconds(),
                                  counts.keyboard, counts.mouse);
  // A second that changed none of them copies nothing: the state holds the
  // day's summary, timeline and events.
  if (liveFigures(state()) == figures) co_return;
  update([&](ActivityState& s) { liveFigures(s) = figures; });
}

QCoro::Task<> ActivityBloc::load() {
  update([](ActivityState& s) {
    s.status = ActivityStatus::loading;
    s.timelineStatus = ActivityStatus::initial;
    s.timeline.clear();
  });
  co_await fetchAndEmit();
}

QCoro::Task<> ActivityBloc::sync() {
  const std::shared_ptr<bool> alive = alive_;
  try {
    co_await deps_.flushPendingBatches();
  } catch (const std::exception& e) {
    qCInfo(lcState) << "sending the queued batches before the reload failed:" << e.what();
  }
  if (!*alive) co_return;
  co_await fetchAndEmit();
}

QCoro::Task<> ActivityBloc::fetchAndEmit() {
  const std::shared_ptr<bool> alive = alive_;
  const quint64 generation = generation_;
  const QDate today = deps_.clock.now().date();
  // The session events load alongside the summary; their failure only
  // empties their list.
  QCoro::Task<std::vector<SessionStateEntity>> states = todaysSessionStates(today);
  std::exception_ptr failure;
  DesktopActivitySummary summary;
  try {
    summary = co_await deps_.remote.fetchActivity();
    // Just after midnight the service may still answer with yesterday.
    if (!summary.isForLocalDay(today)) summary = DesktopActivitySummary::emptyFor(today);
  } catch (...) {
    failure = std::current_exception();
  }
  std::vector<SessionStateEntity> events = co_await std::move(states);
  if (!*alive || generation != generation_) co_return;
  if (!failure) {
    update([&](ActivityState& s) {
      s.status = ActivityStatus::loaded;
      s.summary = std::move(summary);
      s.sessionStates = std::move(events);
      s.isConnectivityError = false;
    });
    co_return;
  }
  update([&](ActivityState& s) {
    s.status = ActivityStatus::failure;
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      s.error = errorMessageFor(e);
      s.isConnectivityError = isConnectivityFailure(e);
    } catch (...) {
      s.error = QStringLiteral("Could not load activity");
      s.isConnectivityError = false;
    }
  });
}

QCoro::Task<std::vector<SessionStateEntity>> ActivityBloc::todaysSessionStates(QDate today) {
  std::vector<SessionStateEntity> events;
  try {
    events = co_await deps_.remote.fetchSessionStates();
  } catch (const std::exception& e) {
    qCInfo(lcState) << "today's session events did not load:" << e.what();
    co_return std::vector<SessionStateEntity>{};
  }
  std::erase_if(events, [&](const SessionStateEntity& e) { return e.occurredAt && e.occurredAt->date() != today; });
  co_return newestFirst(std::move(events));
}

QCoro::Task<> ActivityBloc::loadTimeline() {
  if (state().timelineStatus != ActivityStatus::initial) co_return;
  const std::shared_ptr<bool> alive = alive_;
  const quint64 generation = generation_;
  update([](ActivityState& s) { s.timelineStatus = ActivityStatus::loading; });
  const QDate today = deps_.clock.now().date();
  std::vector<TimelineSlot> fetched;
  try {
    fetched = co_await deps_.remote.fetchTimeline();
  } catch (const std::exception& e) {
    qCInfo(lcState) << "the timeline did not load:" << e.what();
  }
  if (!*alive || generation != generation_) co_return;
  std::erase_if(fetched, [&](const TimelineSlot& slot) { return slot.rangeStart && slot.rangeStart->date() != today; });
  update([&](ActivityState& s) {
    s.timeline = std::move(fetched);
    s.timelineStatus = ActivityStatus::loaded;
  });
}

QCoro::Task<> ActivityBloc::flushApps() {
  if (!deps_.orchestrator.isTracking()) co_return;
  try {
    co_await deps_.orchestrator.flushActivityBatch();
  } catch (const std::exception& e) {
    qCInfo(lcState) << "sending the running batch for the apps list failed:" << e.what();
  }
}

}  // namespace corvantix
