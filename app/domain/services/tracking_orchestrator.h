#pragma once

#include "core/async/serial_chain.h"
#include "core/time/clock.h"
#include "core/time/scheduler.h"
#include "domain/entities/tracking_session.h"
#include "domain/sensors/activity_sensors.h"
#include "domain/sensors/input_event_counter.h"
#include "domain/services/activity_batch_orchestrator.h"
#include "domain/services/session_event_logger.h"
#include "domain/services/task_timer_engine.h"
#include "domain/services/timeline_sync_engine.h"
#include "domain/services/tracking_collaborators.h"

#include <QObject>

#include <memory>
#include <vector>

namespace corvantix {

struct TrackingOrchestratorDependencies {
  TaskTimerEngine& timer;
  TimelineSyncEngine& timeline;
  InputEventCounter& inputCounter;
  SessionEventLogger& eventLogger;
  ScreenshotMetricsOrchestrator& screenshots;
  ActivityBatchOrchestrator& batches;
  std::unique_ptr<IdleSensor> idleSensor;
  std::unique_ptr<PowerMonitor> powerMonitor;
  const Clock& clock;
  Scheduler& scheduler;
};

// Owns the one tracking session: starts, pauses, resumes and stops it and
// drives the task timer, the timeline engine, the input counter, screenshot
// scheduling and activity batches in a fixed order on each transition.
// Counts tracked active and idle seconds once a second.
//
// The transitions and the idle answers run one after another: none begins
// while another is between its awaits, so each sees the state the previous
// one left.
class TrackingOrchestrator : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kFirstScreenshotDelay{8};

  explicit TrackingOrchestrator(TrackingOrchestratorDependencies deps, QObject* parent = nullptr);
  ~TrackingOrchestrator() override;

  QCoro::Task<> initialize();
  QCoro::Task<> startSession(QString taskId) { return inTurn(&TrackingOrchestrator::startNow, std::move(taskId)); }
  QCoro::Task<> stopSession(bool isClockOut = false);
  QCoro::Task<> pauseSession() { return inTurn(&TrackingOrchestrator::breakNow); }
  QCoro::Task<> resumeSession() { return inTurn(&TrackingOrchestrator::resumeNow); }
  QCoro::Task<> pauseForIdle() { return inTurn(&TrackingOrchestrator::idlePauseNow); }
  QCoro::Task<> resumeAfterIdle() { return resumeSession(); }
  QCoro::Task<> confirmWorkingPreservingBuffer() { return inTurn(&TrackingOrchestrator::answerWorkingNow); }
  QCoro::Task<> confirmWasAwayDeductBuffer() { return inTurn(&TrackingOrchestrator::answerAwayNow); }
  // Writes down how an idle prompt ended, for the user's own record; a
  // failure is logged, never thrown.
  QCoro::Task<> recordIdleAnswer(IdleAnswer answer);
  QCoro::Task<> flushActivityBatch() { return deps_.batches.report(); }
  // At quit: the running session's last stretch into the local queue, after
  // whatever batch is already on its way.
  QCoro::Task<> keepFinalActivityBatch();
  void resetTrackedActivity();
  void resetIdlePromptLatch() { deps_.timeline.resetIdlePromptLatch(); }
  QCoro::Task<bool> isApproachingIdle();
  QCoro::Task<> logApproachingIdleIfNeeded();
  // Nothing when the desktop cannot tell the time since the last input.
  QCoro::Task<std::optional<std::chrono::milliseconds>> getSystemIdleDuration();
  QCoro::Task<InputEventCounts> getInputEventCounts() { return deps_.inputCounter.getCounts(); }
  QCoro::Task<bool> isInCall() { return deps_.timeline.isMicrophoneMeeting(); }

  [[nodiscard]] const std::optional<TrackingSession>& currentSession() const { return session_; }
  [[nodiscard]] bool isTracking() const { return deps_.timer.isRunning(); }
  [[nodiscard]] std::chrono::seconds todayTotal() const {
    return std::chrono::seconds(deps_.timer.todayTotalSeconds());
  }
  [[nodiscard]] std::chrono::seconds taskElapsed() const {
    return std::chrono::seconds(deps_.timer.taskElapsedSeconds());
  }
  [[nodiscard]] qint64 trackedActiveSeconds() const { return trackedActiveSeconds_; }
  [[nodiscard]] qint64 trackedIdleSeconds() const { return trackedIdleSeconds_; }
  [[nodiscard]] qint64 trackedMeetingSeconds() const { return deps_.timeline.meetingSeconds(); }
  [[nodiscard]] std::chrono::milliseconds idleElapsed() const;
  [[nodiscard]] ActivityCountMode activityCountMode() const { return countMode_; }
  void setActivityCountMode(ActivityCountMode mode) { countMode_ = mode; }
  [[nodiscard]] PauseReason pauseReason() const { return pauseReason_; }
  // A clock-out stop is running, or was the last thing the session did: its
  // closing batch is still to be reported.
  [[nodiscard]] bool isClosingClockOut() const { return (stopping_ || !session_) && stoppingForClockOut_; }

 signals:
  void sessionChanged(const std::optional<corvantix::TrackingSession>& session);
  // One notice each time the session is paused for idle.
  void idleThresholdReached();

 private:
  bool isRunning() const { return session_ && session_->status == SessionStatus::running; }
  // Runs `command` once every command asked for before it has finished.
  template <typename... Params, typename... Args>
  QCoro::Task<> inTurn(QCoro::Task<> (TrackingOrchestrator::*command)(Params...), Args... args) {
    std::function<QCoro::Task<>()> run = [this, command, args...] { return (this->*command)(args...); };
    co_await commands_.run<void>(std::move(run));
  }
  QCoro::Task<> startNow(QString taskId);
  QCoro::Task<> stopNow(bool isClockOut);
  QCoro::Task<> breakNow();
  QCoro::Task<> idlePauseNow();
  QCoro::Task<> lockPauseNow();
  QCoro::Task<> resumeNow();
  QCoro::Task<> answerWorkingNow();
  QCoro::Task<> answerAwayNow();
  QCoro::Task<> pauseForSleepOrLock();
  QCoro::Task<> closeChunkForPause();
  // The steps every kind of pause shares, up to the paused session.
  QCoro::Task<> pauseWith(PauseReason reason, std::optional<QString> note = std::nullopt);
  void markPaused();
  void foldPauseIntoIdleElapsed();
  void sample();
  void publish() { emit sessionChanged(session_); }
  void reportInBackground();

  TrackingOrchestratorDependencies deps_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<TrackingSession> session_;
  qint64 trackedActiveSeconds_ = 0;
  qint64 trackedIdleSeconds_ = 0;
  std::chrono::nanoseconds idleElapsed_{};
  std::optional<std::chrono::nanoseconds> pausedAtMonotonic_;
  PauseReason pauseReason_ = PauseReason::idle;
  ActivityCountMode countMode_ = ActivityCountMode::automatic;
  bool approachingIdleLogged_ = false;
  bool stopping_ = false;
  bool stoppingForClockOut_ = false;
  TimerPtr sampler_;
  std::vector<TimerPtr> firstCaptures_;
  std::vector<QMetaObject::Connection> subscriptions_;
  SerialChain commands_;
};

class ActivityBatchUploadServiceImpl;

// The quit's final batch: the running session's last stretch is put in the
// local queue first (no network wait before it is safe), then the queue is
// sent while the time limit lasts; what is left goes at the next start.
QCoro::Task<> sendFinalActivityBatch(TrackingOrchestrator& tracking, ActivityBatchUploadServiceImpl& uploads);

}  // namespace corvantix
