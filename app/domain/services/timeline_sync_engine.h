#pragma once

#include "core/time/clock.h"
#include "core/time/scheduler.h"
#include "domain/entities/timeline_minute_entity.h"
#include "domain/repositories/app_usage_store.h"
#include "domain/repositories/timeline_minute_store.h"
#include "domain/sensors/active_window_tracker.h"
#include "domain/sensors/activity_sensors.h"
#include "domain/sensors/input_event_counter.h"
#include "domain/services/app_segment_recorder.h"
#include "domain/services/batch_interval_accumulator.h"
#include "domain/services/meeting_detector.h"
#include "domain/services/monotonic_clock.h"

#include <QObject>

#include <deque>

namespace corvantix {

struct TimelineSyncDependencies {
  UserInteractionProbe& probe;
  ActiveWindowTracker& windowTracker;
  AppUsageStore& appUsage;
  TimelineMinuteStore& timelineMinutes;
  MonotonicClock& monotonicClock;
  MicrophoneUsageSensor& microphone;
  ScreenCaptureSensor& screenCapture;
  InputEventCounter& inputCounter;
  BatchIntervalAccumulator& accumulator;
  RecordingDetector recordingDetector;
  MeetingDetector meetingDetector;
  SystemIdleSecondsReader systemIdleSeconds;
  const Clock& clock;
  Scheduler& scheduler;
  UuidGenerator uuid;
};

// Samples the user's activity once a second while a session runs: active or
// not, input deltas, the foreground application, and a timeline minute per
// 60 processed seconds. Raises the idle notice and the end of a meeting.
class TimelineSyncEngine : public QObject {
  Q_OBJECT

 public:
  explicit TimelineSyncEngine(TimelineSyncDependencies deps, QObject* parent = nullptr);
  ~TimelineSyncEngine() override;

  QCoro::Task<> start(QString taskId);
  QCoro::Task<> stop();
  // When its user leaves: minutes the disk refused are saved to that user's
  // database, or dropped (logged), never kept for the next user.
  QCoro::Task<> settleWaitingMinutes();
  // Minutes the disk refused, held in memory until it takes them.
  [[nodiscard]] std::size_t minutesNotSaved() const { return waitingMinutes_.size(); }
  QCoro::Task<> flushOpenAppSegment();
  void resetMeetingSeconds() { meetingSeconds_ = 0; }
  void resetIdlePromptLatch() { idleLatch_ = false; }
  // A meeting in the foreground, a microphone meeting or screen recording.
  QCoro::Task<bool> isInMeeting();
  [[nodiscard]] bool isMeetingForeground() const;
  [[nodiscard]] int currentMinuteLivePercent() const;
  // Seconds processed in the open minute block.
  [[nodiscard]] qint64 currentMinuteProcessedSeconds() const { return minuteElapsedSeconds_; }

  [[nodiscard]] qint64 meetingSeconds() const { return meetingSeconds_; }
  [[nodiscard]] bool isRunning() const { return running_; }

  // Runs one tick now (the timer runs the same).
  QCoro::Task<> tick();

 signals:
  void minuteCommitted(const corvantix::TimelineMinuteEntity& minute);
  void userWentIdle();
  void meetingEnded();

 private:
  QCoro::Task<> processTick();
  // Takes the open minute block (and opens the next) before the insert's
  // await, so a stop landing meanwhile cannot commit the same block again.
  QCoro::Task<> commitBlock(const QDateTime& now);
  QCoro::Task<> saveWaitingMinutes();
  void resetBlock(const QDateTime& now);
  QCoro::Task<bool> microphoneMeeting(const QDateTime& now);

 public:
  // The microphone meeting check (cached for 2 s).
  QCoro::Task<bool> isMicrophoneMeeting() { return microphoneMeeting(deps_.clock.now()); }

 private:
  QCoro::Task<bool> screenRecording(const QDateTime& now);
  // The tick's reading is the desktop's sample of the second (the window's
  // reading); the baseline at the start asks.
  enum class CountsReading { Fresh, Sampled };
  QCoro::Task<std::optional<InputEventCounts>> readCounts(CountsReading reading);
  // Nothing when the desktop cannot tell the time since the last input.
  QCoro::Task<std::optional<bool>> probeUserActive();
  QCoro::Task<std::optional<double>> readIdleSeconds();
  void idleKnown(bool known, const char* why = "");

  TimelineSyncDependencies deps_;
  AppSegmentRecorder recorder_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool running_ = false;
  // Moves on at every start and stop: a tick that finds it moved after an
  // await belongs to a run that has ended and drops the rest of its work.
  quint64 run_ = 0;
  bool inTick_ = false;
  std::optional<QString> taskId_;
  qint64 minuteActiveSeconds_ = 0;
  // Committed blocks not saved yet (the disk refused them), oldest first.
  std::deque<TimelineMinuteEntity> waitingMinutes_;
  qint64 minuteElapsedSeconds_ = 0;
  std::optional<QDateTime> minuteStart_;
  qint64 meetingSeconds_ = 0;
  std::optional<InputEventCounts> inputBaseline_;
  bool idleLatch_ = false;
  bool idleKnown_ = true;
  bool previousMicMeeting_ = false;
  std::optional<std::chrono::nanoseconds> micCheckedAt_;
  bool micResult_ = false;
  std::optional<std::chrono::nanoseconds> recCheckedAt_;
  bool recResult_ = false;
  TimerPtr timer_;
};

}  // namespace corvantix
