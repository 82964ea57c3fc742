#include "domain/services/timeline_sync_engine.h"

#include "core/async/run_detached.h"
#include "core/idle/idle_prompt_config.h"
#include "core/logging/log.h"
#include "core/time/timestamps.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvantix {
namespace {

constexpr std::chrono::seconds kSensorCacheFor{2};

QDateTime truncatedToMinute(const QDateTime& time) {
  const QDateTime local = time.toLocalTime();
  return QDateTime(local.date(), QTime(local.time().hour(), local.time().minute()));
}

int percentOfMinute(qint64 activeSeconds) {
  return static_cast<int>(
      std::clamp<long long>(std::llround(static_cast<double>(activeSeconds) / 60.0 * 100.0), 0, 100));
}

}  // namespace

TimelineSyncEngine::TimelineSyncEngine(TimelineSyncDependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)), recorder_(deps_.appUsage, deps_.uuid) {}

TimelineSyncEngine::~TimelineSyncEngine() { *alive_ = false; }

void TimelineSyncEngine::resetBlock(const QDateTime& now) {
  minuteActiveSeconds_ = 0;
  minuteElapsedSeconds_ = 0;
  minuteStart_ = truncatedToMinute(now);
}

QCoro::Task<std::optional<InputEventCounts>> TimelineSyncEngine::readCounts(CountsReading reading) {
  try {
    QCoro::Task<InputEventCounts> asked =
        reading == CountsReading::Sampled ? deps_.inputCounter.getSampledCounts() : deps_.inputCounter.getCounts();
    const InputEventCounts counts = co_await std::move(asked);
    co_return counts;
  } catch (const std::exception& e) {
    qCDebug(lcTracking) << "input counts unavailable:" << e.what();
    co_return std::nullopt;
  }
}

QCoro::Task<> TimelineSyncEngine::start(QString taskId) {
  co_await stop();
  ++run_;
  taskId_ = taskId;
  running_ = true;
  idleLatch_ = false;
  previousMicMeeting_ = false;
  resetBlock(deps_.clock.now());
  inputBaseline_ = co_await readCounts(CountsReading::Fresh);
  co_await deps_.monotonicClock.reset();
  co_await deps_.windowTracker.start();
  std::optional<ForegroundWindowInfo> window = co_await deps_.windowTracker.pollNow();
  if (window) {
    recorder_.setTaskId(taskId_);
    co_await recorder_.observe(*window, deps_.clock.now());
  }
  co_await tick();
  timer_ = deps_.scheduler.periodic(std::chrono::seconds(1), [this, alive = alive_]() {
    if (*alive) runDetached(tick(), lcTracking(), QStringLiteral("timeline tick"));
  });
}

QCoro::Task<> TimelineSyncEngine::stop() {
  timer_.reset();
  ++run_;
  if (running_) {
    running_ = false;
    const QDateTime now = deps_.clock.now();
    co_await recorder_.close(now);
    if (minuteElapsedSeconds_ > 0) co_await commitBlock(now);
  }
  deps_.windowTracker.stop();
  taskId_.reset();
  recorder_.setTaskId(std::nullopt);
}

QCoro::Task<> TimelineSyncEngine::flushOpenAppSegment() {
  if (!running_) co_return;
  co_await recorder_.split(deps_.clock.now());
}

QCoro::Task<> TimelineSyncEngine::tick() {
  if (!running_ || inTick_) co_return;
  inTick_ = true;
  try {
    co_await processTick();
  } catch (const std::exception& e) {
    qCDebug(lcTracking) << "tick lost:" << e.what();
  }
  inTick_ = false;
}

QCoro::Task<> TimelineSyncEngine::processTick() {
  // Results of co_await are bound to locals first: g++ 12 mishandles co_await
  // inside conditions and short-circuit operators.
  const quint64 run = run_;
  const auto ended = [this, run] { return run != run_; };
  const bool process = co_await deps_.monotonicClock.shouldProcessTick();
  if (!process || ended()) co_return;
  const QDateTime now = deps_.clock.now();
  const std::optional<ForegroundWindowInfo> window = co_await deps_.windowTracker.pollNow();
  const bool mic = co_await microphoneMeeting(now);
  const bool rec = co_await screenRecording(now);

  bool active = mic || rec;
  std::optional<bool> userActive;
  if (!active) {
    const std::optional<ForegroundWindowInfo> seen = window ? window : deps_.windowTracker.lastKnownWindow();
    active = deps_.meetingDetector.isMeeting(seen);
    if (!active) userActive = co_await probeUserActive();
  }
  const std::optional<InputEventCounts> counts = co_await readCounts(CountsReading::Sampled);
  if (ended()) co_return;
  const std::optional<InputEventCounts> previous = inputBaseline_;
  if (counts) inputBaseline_ = counts;
  qint64 keyboardDelta = 0;
  qint64 mouseDelta = 0;
  if (counts && previous) {
    keyboardDelta = std::max<qint64>(0, counts->keyboard - previous->keyboard);
    mouseDelta = std::max<qint64>(0, counts->mouse - previous->mouse);
  }
  // Without the time since the last input, a second with a press counted
  // is the only active one that can be told.
  if (!active) active = userActive ? *userActive : keyboardDelta + mouseDelta > 0;
  if (active) ++minuteActiveSeconds_;
  deps_.accumulator.recordTick(active, keyboardDelta, mouseDelta, now);

  if (mic) ++meetingSeconds_;
  if (previousMicMeeting_ && !mic) emit meetingEnded();
  previousMicMeeting_ = mic;
  ++minuteElapsedSeconds_;

  if (minuteElapsedSeconds_ >= 60) co_await commitBlock(now);
  if (ended()) co_return;
  if (window) {
    recorder_.setTaskId(taskId_);
    co_await recorder_.observe(*window, now);
    if (ended()) co_return;
  }
  if (!idleLatch_ && !mic && !rec) {
    const std::optional<double> idleSeconds = co_await readIdleSeconds();
    if (!ended() && idleSeconds && *idleSeconds >= static_cast<double>(IdlePromptConfig::idleThreshold().count())) {
      idleLatch_ = true;
      emit userWentIdle();
    }
  }
}

QCoro::Task<std::optional<bool>> TimelineSyncEngine::probeUserActive() {
  try {
    const bool userActive = co_await deps_.probe.wasUserActiveThisSecond();
    idleKnown(true);
    co_return userActive;
  } catch (const std::exception& e) {
    idleKnown(false, e.what());
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<double>> TimelineSyncEngine::readIdleSeconds() {
  try {
    const double seconds = co_await deps_.systemIdleSeconds();
    idleKnown(true);
    co_return seconds;
  } catch (const std::exception& e) {
    idleKnown(false, e.what());
  }
  co_return std::nullopt;
}

// Said once a change: an unknown idle time lasts as long as the session.
void TimelineSyncEngine::idleKnown(bool known, const char* why) {
  if (known == idleKnown_) return;
  idleKnown_ = known;
  if (known) {
    qCInfo(lcTracking) << "idle time is known again";
  } else {
    qCWarning(lcTracking).noquote()
        << QStringLiteral(
               "idle time is unknown (%1): seconds with a key or click counted are active, and no idle "
               "prompt comes")
               .arg(QString::fromUtf8(why));
  }
}

QCoro::Task<> TimelineSyncEngine::commitBlock(const QDateTime& now) {
  const QDateTime minute = minuteStart_ ? *minuteStart_ : truncatedToMinute(now);
  const qint64 active = std::clamp<qint64>(minuteActiveSeconds_, 0, 60);
  TimelineMinuteEntity block{deps_.uuid(), taskId_, active, percentOfMinute(active), minute};
  resetBlock(now);
  waitingMinutes_.push_back(std::move(block));
  co_await saveWaitingMinutes();
}

// A block the disk refuses (full, failing) is kept, with any after it, and
// saved in order at the next minute; the tick goes on meanwhile. The store
// writes before it returns, so no other save runs between two steps here.
QCoro::Task<> TimelineSyncEngine::saveWaitingMinutes() {
  while (!waitingMinutes_.empty()) {
    QString failure;
    TimelineMinuteEntity saved;
    try {
      saved = co_await deps_.timelineMinutes.insertMinute(waitingMinutes_.front());
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    }
    if (!failure.isNull()) {
      qCWarning(lcTracking).noquote() << QStringLiteral("%1 timeline minute(s) not saved yet, kept to try again: %2")
                                             .arg(waitingMinutes_.size())
                                             .arg(failure);
      co_return;
    }
    waitingMinutes_.pop_front();
    emit minuteCommitted(saved);
  }
}

QCoro::Task<> TimelineSyncEngine::settleWaitingMinutes() {
  co_await saveWaitingMinutes();
  if (waitingMinutes_.empty()) co_return;
  qCWarning(lcTracking) << waitingMinutes_.size() << "timeline minute(s) that could not be saved are dropped";
  waitingMinutes_.clear();
}

QCoro::Task<bool> TimelineSyncEngine::microphoneMeeting(const QDateTime&) {
  const auto now = deps_.clock.monotonic();
  if (micCheckedAt_ && now - *micCheckedAt_ < kSensorCacheFor) co_return micResult_;  // trivially copied
  micCheckedAt_ = now;
  try {
    const MicrophoneUsage usage = co_await deps_.microphone.getMicrophoneUsage();
    micResult_ = deps_.meetingDetector.isMicMeeting(usage, deps_.windowTracker.lastKnownWindow());
  } catch (const std::exception&) {
    micResult_ = false;
  }
  co_return micResult_;  // trivially copied
}

QCoro::Task<bool> TimelineSyncEngine::screenRecording(const QDateTime&) {
  const auto now = deps_.clock.monotonic();
  if (recCheckedAt_ && now - *recCheckedAt_ < kSensorCacheFor) co_return recResult_;  // trivially copied
  recCheckedAt_ = now;
  try {
    const ScreenCaptureUsage usage = co_await deps_.screenCapture.getScreenCaptureUsage();
    recResult_ = deps_.recordingDetector.isRecording(usage);
  } catch (const std::exception&) {
    recResult_ = false;
  }
  co_return recResult_;  // trivially copied
}

QCoro::Task<bool> TimelineSyncEngine::isInMeeting() {
  if (isMeetingForeground()) co_return true;
  const QDateTime now = deps_.clock.now();
  const bool mic = co_await microphoneMeeting(now);
  if (mic) co_return true;
  const bool rec = co_await screenRecording(now);
  co_return rec;
}

bool TimelineSyncEngine::isMeetingForeground() const {
  return deps_.meetingDetector.isMeeting(deps_.windowTracker.lastKnownWindow());
}

int TimelineSyncEngine::currentMinuteLivePercent() const { return percentOfMinute(minuteActiveSeconds_); }

}  // namespace corvantix
