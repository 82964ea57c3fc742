#pragma once

#include <QtQml/qqmlregistration.h>

#include "core/state/bloc.h"
#include "core/time/clock.h"
#include "core/time/scheduler.h"
#include "domain/entities/desktop_tracking_models.h"

#include <functional>
#include <optional>
#include <vector>

namespace corvantix {

class InputEventCounter;
class RemoteActivityRepository;
class TrackingOrchestrator;

enum class ActivityStatus { initial, loading, loaded, failure };

struct ActivityState {
  ActivityStatus status = ActivityStatus::initial;
  ActivityStatus timelineStatus = ActivityStatus::initial;
  std::optional<DesktopActivitySummary> summary;
  std::vector<TimelineSlot> timeline;
  std::vector<SessionStateEntity> sessionStates;
  std::optional<QString> error;
  bool isConnectivityError = false;
  bool isLiveTracking = false;
  bool hasTrackingSession = false;
  qint64 localActiveSeconds = 0;
  qint64 localIdleSeconds = 0;
  qint64 localKeyboardEvents = 0;
  qint64 localMouseEvents = 0;

  friend bool operator==(const ActivityState&, const ActivityState&) = default;
};

struct ActivityLoadRequested {};
struct ActivityLocalTickRequested {};
struct ActivityResetRequested {};
struct ActivitySyncRequested {};
struct ActivityTimelineRequested {};
struct ActivityAppsFlushRequested {};

struct ActivityBlocDependencies {
  RemoteActivityRepository& remote;
  // Sends every activity batch still in the local queue.
  std::function<QCoro::Task<>()> flushPendingBatches;
  InputEventCounter& input;
  TrackingOrchestrator& orchestrator;
  const Clock& clock;
  Scheduler& scheduler;
};

// Today's activity as the service has it (summary, session events, the
// 15-minute timeline), and once a second a snapshot of the local engine:
// whether a session runs, its active and idle seconds and the input counts.
class ActivityBloc final : public Bloc<ActivityState> {
  Q_OBJECT

 public:
  explicit ActivityBloc(ActivityBlocDependencies deps, QObject* parent = nullptr);
  ~ActivityBloc() override;
  void close() override;

 private:
  QCoro::Task<> localTick();
  QCoro::Task<> load();
  QCoro::Task<> sync();
  QCoro::Task<> fetchAndEmit();
  QCoro::Task<std::vector<SessionStateEntity>> todaysSessionStates(QDate today);
  QCoro::Task<> loadTimeline();
  QCoro::Task<> flushApps();
  void update(const std::function<void(ActivityState&)>& change);

  ActivityBlocDependencies deps_;
  // Raised by every reset: answers to earlier requests are dropped.
  quint64 generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  QMetaObject::Connection sessionSubscription_;
  TimerPtr ticker_;
};

}  // namespace corvantix
