#pragma once

#include <QtQml/qqmlregistration.h>

#include "core/state/bloc.h"
#include "core/time/clock.h"
#include "core/time/scheduler.h"
#include "domain/entities/attendance_home_model.h"
#include "domain/entities/input_event_counts.h"
#include "domain/entities/session_event_type.h"
#include "domain/entities/task_entity.h"
#include "domain/entities/tracking_session.h"
#include "domain/repositories/task_repository.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace corvantix {

class TaskTimerEngine;
class TimelineSyncEngine;
class TrackingOrchestrator;

enum class TimerStatus { initial, running, paused, stopped, approachingIdle };
enum class SessionDisplayStatus { notTracking, working, idle, approachingIdle };

// "hh:mm:ss" with at least two digits each (hours may have more).
QString chronometerText(std::chrono::seconds elapsed);

struct TimerState {
  Q_GADGET
  QML_VALUE_TYPE(timerState)
  Q_PROPERTY(QString chronometerText MEMBER chronometerText)
  Q_PROPERTY(QString taskTitleText MEMBER taskTitleText)
  Q_PROPERTY(bool showIdleDialog MEMBER showIdleDialog)
  Q_PROPERTY(int idlePromptSecondsRemaining MEMBER idlePromptSecondsRemaining)
  Q_PROPERTY(bool isIdleAway MEMBER isIdleAway)
  Q_PROPERTY(bool showIdleAwayDialog MEMBER showIdleAwayDialog)
  Q_PROPERTY(int idleAwaySeconds MEMBER idleAwaySeconds)
  Q_PROPERTY(bool isTracking READ isTracking)
  Q_PROPERTY(bool canToggle READ canToggle)

 public:
  using Duration = std::chrono::seconds;

  TimerStatus status = TimerStatus::initial;
  SessionDisplayStatus displayStatus = SessionDisplayStatus::notTracking;
  std::vector<TaskEntity> tasks;
  std::optional<QString> selectedTaskId;
  Duration taskElapsed{0};
  Duration todayTotal{0};
  Duration idleTime{0};
  Duration systemIdleTime{0};
  std::optional<TrackingSession> session;
  bool showIdleDialog = false;
  int idlePromptSecondsRemaining = 60;
  bool isIdleAway = false;
  bool showIdleAwayDialog = false;
  int idleAwaySeconds = 0;
  std::optional<double> lastMinuteProductivityPercent;
  bool isLoadingTasks = false;
  QString chronometerText = QStringLiteral("00:00:00");
  QString taskTitleText = QStringLiteral("No task selected");

  friend bool operator==(const TimerState&, const TimerState&) = default;

  // The status and the display status that goes with it.
  void setStatus(TimerStatus next);
  [[nodiscard]] const TaskEntity* selectedTask() const;
  [[nodiscard]] bool isTracking() const { return session && session->status == SessionStatus::running; }
  [[nodiscard]] bool canToggle() const;
};

struct TimerTasksLoadRequested {};
struct TimerToggleRequested {};
struct TimerTick {};
struct TimerSessionUpdated {};
struct UserWentIdle {};
struct IdlePromptYesWorking {};
struct IdlePromptNoAway {};
struct IdlePromptExpired {};

struct TimerBlocDependencies {
  TrackingOrchestrator& orchestrator;
  TaskRepository& tasks;
  TaskTimerEngine& timer;
  TimelineSyncEngine& timeline;
  // The attendance record's status as the attendance state holds it.
  std::function<std::optional<AttendanceStatus>()> attendanceStatus;
  // Asks the activity dashboard to load again.
  std::function<void()> reloadActivity;
  const Clock& clock;
  Scheduler& scheduler;
};

// What the timer screens show: the session as the user sees it, tasks and
// totals, the chronometer, and the idle prompt with its countdown, the
// idle-away mode and the automatic resume on input.
class TimerBloc final : public Bloc<TimerState> {
  Q_OBJECT
  Q_PROPERTY(corvantix::TimerState state READ state NOTIFY stateChanged)

 public:
  explicit TimerBloc(TimerBlocDependencies deps, QObject* parent = nullptr);
  ~TimerBloc() override;
  void close() override;

  Q_INVOKABLE void toggle() { add(TimerToggleRequested{}); }
  Q_INVOKABLE void answerWorking() { add(IdlePromptYesWorking{}); }
  Q_INVOKABLE void answerAway() { add(IdlePromptNoAway{}); }

 private:
  QCoro::Task<> loadTasks();
  QCoro::Task<> toggleSession();
  void sessionUpdated();
  QCoro::Task<> onTick();
  QCoro::Task<> resumeCheck(bool (*condition)(const TimerState&));
  void userWentIdle();
  QCoro::Task<> answerWorkingNow();
  // `answer`: away or expired.
  QCoro::Task<> answerAwayNow(IdleAnswer answer);

  // Enriches and emits.
  void emitEnriched(TimerState next);
  void update(const std::function<void(TimerState&)>& change);
  void readTotals(TimerState& s) const;
  // The totals and the orchestrator's idle time.
  void readTotalsAndIdle(TimerState& s) const;
  [[nodiscard]] std::optional<double> productivityPercent() const;
  [[nodiscard]] bool attendanceAllowsPrompt() const;

  TimerBlocDependencies deps_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<InputEventCounts> promptBaseline_;
  std::optional<QDateTime> promptOpenedAt_;
  std::optional<QDateTime> awayStartedAt_;
  std::optional<qint64> lastCommittedPercent_;
  bool resumeCheckRunning_ = false;
  bool awayRunning_ = false;
  bool expiryAdded_ = false;
  std::vector<QMetaObject::Connection> subscriptions_;
  TimerPtr ticker_;
};

}  // namespace corvantix

Q_DECLARE_METATYPE(corvantix::TimerState)
