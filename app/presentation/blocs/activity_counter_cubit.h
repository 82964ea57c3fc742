#pragma once

#include <QtQml/qqmlregistration.h>

#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "core/time/scheduler.h"
#include "domain/entities/attendance_home_model.h"
#include "domain/entities/desktop_tracking_models.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace corvantix {

class ActivityBloc;

struct ActivityCounterState {
  Q_GADGET
  QML_VALUE_TYPE(activityCounterState)
  Q_PROPERTY(qint64 activeSeconds MEMBER activeSeconds)
  Q_PROPERTY(qint64 idleSeconds MEMBER idleSeconds)
  Q_PROPERTY(qint64 meetingSeconds MEMBER meetingSeconds)
  Q_PROPERTY(qint64 keyboardEvents MEMBER keyboardEvents)
  Q_PROPERTY(qint64 mouseEvents MEMBER mouseEvents)
  Q_PROPERTY(bool isShiftActive MEMBER isShiftActive)
  Q_PROPERTY(bool hasData READ hasData)

 public:
  qint64 activeSeconds = 0;
  qint64 idleSeconds = 0;
  qint64 meetingSeconds = 0;
  qint64 keyboardEvents = 0;
  qint64 mouseEvents = 0;
  bool isShiftActive = false;

  friend bool operator==(const ActivityCounterState&, const ActivityCounterState&) = default;
  [[nodiscard]] bool hasData() const { return isShiftActive || activeSeconds + idleSeconds > 0; }
};

// Where one second of the day goes.
enum class ActivitySecondBucket { active, idle, none };

struct ActivityCounterDependencies {
  ActivityBloc& activity;
  // The attendance record's status, with a signal on every attendance change.
  std::function<std::optional<AttendanceStatus>()> attendanceStatus;
  const StateMachineBase& attendanceNotifier;
  std::function<QCoro::Task<bool>()> isInCall;
  // Whether the timer is in idle-away mode.
  std::function<bool()> isIdleAway;
  const Clock& clock;
  Scheduler& scheduler;
};

// Today's live counters: seeded from the service's summary, then advanced
// here every second (active, idle and meeting seconds) and by the input the
// dashboard's snapshots report (keyboard and mouse events of the shift).
class ActivityCounterCubit final : public Cubit<ActivityCounterState> {
  Q_OBJECT
  Q_PROPERTY(corvantix::ActivityCounterState state READ state NOTIFY stateChanged)

 public:
  explicit ActivityCounterCubit(ActivityCounterDependencies deps, QObject* parent = nullptr);
  ~ActivityCounterCubit() override;
  void close() override;

 private:
  void seed(const std::optional<DesktopActivitySummary>& summary);
  // Clears the counters when the local day changed since the last check.
  void rollOver();
  void perSecond();
  void dashboardChanged();
  void attendanceChanged();
  [[nodiscard]] ActivitySecondBucket bucket() const;
  void update(const std::function<void(ActivityCounterState&)>& change);

  ActivityCounterDependencies deps_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  QDateTime anchorDay_;
  bool shiftActive_ = false;
  bool hasTrackingSession_ = false;
  std::optional<DesktopActivitySummary> seededSummary_;
  qint64 keyboardBaseline_ = 0;
  qint64 mouseBaseline_ = 0;
  bool wasInitialAndEmpty_ = false;
  bool takeServerValues_ = false;
  std::vector<QMetaObject::Connection> subscriptions_;
  TimerPtr ticker_;
};

}  // namespace corvantix

Q_DECLARE_METATYPE(corvantix::ActivityCounterState)
