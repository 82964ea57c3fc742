#include "domain/services/tracking_orchestrator.h"

#include "core/async/run_detached.h"
#include "core/idle/idle_prompt_config.h"
#include "core/logging/log.h"
#include "core/util/scope_flag.h"
#include "domain/services/activity_batch_upload_service_impl.h"

namespace corvantix {

TrackingOrchestrator::TrackingOrchestrator(TrackingOrchestratorDependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {}

TrackingOrchestrator::~TrackingOrchestrator() {
  *alive_ = false;
  for (auto& connection : subscriptions_) disconnect(connection);
}

QCoro::Task<> TrackingOrchestrator::initialize() {
  co_await deps_.timer.initialize();
  for (auto& connection : subscriptions_) disconnect(connection);
  subscriptions_.clear();
  subscriptions_.push_back(connect(&deps_.timeline, &TimelineSyncEngine::userWentIdle, this, [this]() {
    if (isRunning()) runDetached(pauseForIdle(), lcTracking(), QStringLiteral("idle pause"));
  }));
  subscriptions_.push_back(connect(&deps_.timeline, &TimelineSyncEngine::meetingEnded, this, [this]() {
    if (isRunning()) reportInBackground();
  }));
  deps_.powerMonitor->start(
      [this, alive = alive_]() {
        if (*alive) runDetached(pauseForSleepOrLock(), lcTracking(), QStringLiteral("lock pause"));
      },
      [] {});
}

void TrackingOrchestrator::reportInBackground() {
  runDetached(deps_.batches.report(), lcActivity(), QStringLiteral("activity batch"));
}

QCoro::Task<> TrackingOrchestrator::startNow(QString taskId) {
  const TimeLogEntity log = co_await deps_.timer.startChunk(taskId);
  session_ = TrackingSession{log.id, taskId, SessionStatus::running, log.startTime, std::nullopt};
  stoppingForClockOut_ = false;
  idleElapsed_ = {};
  pausedAtMonotonic_.reset();
  approachingIdleLogged_ = false;
  trackedActiveSeconds_ = 0;
  trackedIdleSeconds_ = 0;
  deps_.timeline.resetMeetingSeconds();
  countMode_ = ActivityCountMode::automatic;
  sampler_ = deps_.scheduler.periodic(std::chrono::seconds(1), [this]() { sample(); });
  deps_.batches.onSessionStarting();
  co_await deps_.inputCounter.reset();
  co_await deps_.inputCounter.start();
  co_await deps_.eventLogger.log(SessionEventType::sessionStarted);
  co_await deps_.timeline.start(taskId);
  co_await deps_.screenshots.start(taskId);
  co_await deps_.batches.onSessionStarted();
  publish();
  // Not cancelled by a later pause or stop: the screenshot orchestrator's
  // own state decides whether it still captures.
  std::erase_if(firstCaptures_, [](const TimerPtr& t) { return !t->isActive(); });
  firstCaptures_.push_back(deps_.scheduler.singleShot(kFirstScreenshotDelay, [this, alive = alive_]() {
    if (*alive) runDetached(deps_.screenshots.captureWithBoundMetrics(), lcScreenshot(), QStringLiteral("capture"));
  }));
}

void TrackingOrchestrator::foldPauseIntoIdleElapsed() {
  if (session_ && session_->status == SessionStatus::paused && pausedAtMonotonic_) {
    idleElapsed_ += deps_.clock.monotonic() - *pausedAtMonotonic_;
  }
  pausedAtMonotonic_.reset();
  if (session_) session_->pausedAt.reset();
}

QCoro::Task<> TrackingOrchestrator::keepFinalActivityBatch() {
  if (session_) co_await deps_.batches.keepFinal();
  // A batch already on its way (a report the final one did not wait for)
  // is let finish, sent or queued, rather than cut off by the exit.
  co_await deps_.batches.handOversSettled();
}

QCoro::Task<> TrackingOrchestrator::stopSession(bool isClockOut) {
  // A stop asked for while one runs (the clock-in check of the closing
  // batch can ask) is the same stop; waiting for its turn would wait for
  // itself.
  if (!session_ || stopping_) co_return;
  co_await inTurn(&TrackingOrchestrator::stopNow, isClockOut);
}

QCoro::Task<> TrackingOrchestrator::stopNow(bool isClockOut) {
  if (!session_) co_return;
  ScopeFlag guard(stopping_);
  stoppingForClockOut_ = isClockOut;  // until the next start
  foldPauseIntoIdleElapsed();
  sampler_.reset();
  countMode_ = ActivityCountMode::automatic;
  pauseReason_ = PauseReason::idle;
  co_await deps_.timer.finalizeCurrentChunk();
  co_await deps_.timeline.stop();
  co_await deps_.eventLogger.log(isClockOut ? SessionEventType::clockOut : SessionEventType::sessionStopped);
  co_await deps_.batches.report();
  co_await deps_.screenshots.stop();
  co_await deps_.inputCounter.stop();
  session_.reset();
  idleElapsed_ = {};
  pausedAtMonotonic_.reset();
  deps_.timer.clearTask();
  publish();
}

QCoro::Task<> TrackingOrchestrator::closeChunkForPause() {
  co_await deps_.timer.finalizeCurrentChunk();
  co_await deps_.timeline.stop();
  deps_.screenshots.pauseScheduling();
}

void TrackingOrchestrator::markPaused() {
  if (!session_) return;
  session_->status = SessionStatus::paused;
  session_->pausedAt = deps_.clock.now();
  pausedAtMonotonic_ = deps_.clock.monotonic();
}

QCoro::Task<> TrackingOrchestrator::pauseWith(PauseReason reason, std::optional<QString> note) {
  co_await closeChunkForPause();
  pauseReason_ = reason;
  co_await deps_.eventLogger.log(
      reason == PauseReason::userBreak ? SessionEventType::breakStarted : SessionEventType::idleStarted,
      std::move(note));
  reportInBackground();
  markPaused();
}

QCoro::Task<> TrackingOrchestrator::breakNow() {
  if (!isRunning()) co_return;
  co_await pauseWith(PauseReason::userBreak);
  publish();
}

QCoro::Task<> TrackingOrchestrator::idlePauseNow() {
  if (!isRunning()) co_return;
  co_await pauseWith(PauseReason::idle);
  approachingIdleLogged_ = false;
  publish();
  emit idleThresholdReached();
}

// A lock or sleep pauses like idleness but asks nothing of the user: no
// prompt notice, and the approaching-idle latch is left as it is.
QCoro::Task<> TrackingOrchestrator::lockPauseNow() {
  if (!isRunning()) co_return;
  co_await pauseWith(PauseReason::idle, QString::fromLatin1(kLockPauseNote));
  publish();
}

QCoro::Task<> TrackingOrchestrator::pauseForSleepOrLock() {
  // Said whatever happens, so a machine going to sleep is never held up
  // longer than the pause takes to record.
  struct Handled {
    PowerMonitor& monitor;
    ~Handled() { monitor.sleepOrLockHandled(); }
  } handled{*deps_.powerMonitor};
  co_await inTurn(&TrackingOrchestrator::lockPauseNow);
}

QCoro::Task<> TrackingOrchestrator::resumeNow() {
  if (!session_ || session_->status != SessionStatus::paused) co_return;
  foldPauseIntoIdleElapsed();
  const QString taskId = session_->taskId;
  const TimeLogEntity log = co_await deps_.timer.startChunk(taskId);
  if (session_) {
    session_->status = SessionStatus::running;
    session_->timeLogId = log.id;
    session_->startedAt = log.startTime;
  }
  co_await deps_.inputCounter.start();
  co_await deps_.timeline.start(taskId);
  co_await deps_.screenshots.resumeScheduling(taskId);
  co_await deps_.eventLogger.log(pauseReason_ == PauseReason::userBreak ? SessionEventType::breakResumed
                                                                        : SessionEventType::idleEnded);
  pauseReason_ = PauseReason::idle;
  reportInBackground();
  deps_.timeline.resetIdlePromptLatch();
  publish();
}

QCoro::Task<> TrackingOrchestrator::answerWorkingNow() {
  co_await deps_.timer.creditLastChunk(IdlePromptConfig::kIdleBuffer.count());
  co_await resumeNow();
  resetIdlePromptLatch();
}

QCoro::Task<> TrackingOrchestrator::answerAwayNow() {
  co_await deps_.timer.deductFromLastChunk(IdlePromptConfig::kIdleBuffer.count());
  resetIdlePromptLatch();
  publish();
}

QCoro::Task<> TrackingOrchestrator::recordIdleAnswer(IdleAnswer answer) {
  // Only the user's own record: a disk that refuses it changes nothing
  // about the answer itself.
  QString failure;
  try {
    co_await deps_.eventLogger.log(SessionEventType::idlePromptAnswered, idleAnswerNote(answer));
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!failure.isNull()) qCWarning(lcTracking) << "the idle answer was not written down:" << failure;
}

void TrackingOrchestrator::sample() {
  switch (countMode_) {
    case ActivityCountMode::forceIdle:
      ++trackedIdleSeconds_;
      break;
    case ActivityCountMode::forceActive:
      ++trackedActiveSeconds_;
      break;
    case ActivityCountMode::automatic:
      if (isRunning()) ++trackedActiveSeconds_;
      break;
  }
}

std::chrono::milliseconds TrackingOrchestrator::idleElapsed() const {
  auto total = idleElapsed_;
  if (session_ && session_->status == SessionStatus::paused && pausedAtMonotonic_) {
    total += deps_.clock.monotonic() - *pausedAtMonotonic_;
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(total);
}

QCoro::Task<std::optional<std::chrono::milliseconds>> TrackingOrchestrator::getSystemIdleDuration() {
  try {
    const std::chrono::milliseconds idle = co_await deps_.idleSensor->getIdleDuration();
    co_return idle;
  } catch (const std::exception& e) {
    qCDebug(lcTracking) << "idle time unknown:" << e.what();
  }
  co_return std::nullopt;
}

QCoro::Task<bool> TrackingOrchestrator::isApproachingIdle() {
  if (!isRunning()) co_return false;
  const bool inMeeting = co_await deps_.timeline.isInMeeting();
  if (inMeeting) co_return false;
  const std::optional<std::chrono::milliseconds> idle = co_await getSystemIdleDuration();
  co_return idle.has_value() && *idle >= IdlePromptConfig::approachingIdleThreshold() &&
      *idle < IdlePromptConfig::idleThreshold();
}

QCoro::Task<> TrackingOrchestrator::logApproachingIdleIfNeeded() {
  if (!isRunning()) co_return;
  const bool inMeeting = co_await deps_.timeline.isInMeeting();
  if (inMeeting) co_return;
  const std::optional<std::chrono::milliseconds> idle = co_await getSystemIdleDuration();
  if (!idle) co_return;
  // Logged once per idle stretch: the latch re-arms as soon as the user is
  // back below the threshold.
  if (!approachingIdleLogged_ && *idle >= IdlePromptConfig::approachingIdleThreshold() &&
      *idle < IdlePromptConfig::idleThreshold()) {
    approachingIdleLogged_ = true;
    co_await deps_.eventLogger.log(SessionEventType::approachingIdle);
  }
  if (*idle < IdlePromptConfig::approachingIdleThreshold()) approachingIdleLogged_ = false;
}

void TrackingOrchestrator::resetTrackedActivity() {
  trackedActiveSeconds_ = 0;
  trackedIdleSeconds_ = 0;
  deps_.timeline.resetMeetingSeconds();
  idleElapsed_ = {};
  publish();
}

QCoro::Task<> sendFinalActivityBatch(TrackingOrchestrator& tracking, ActivityBatchUploadServiceImpl& uploads) {
  co_await tracking.keepFinalActivityBatch();
  co_await uploads.flushPending();
}

}  // namespace corvantix
