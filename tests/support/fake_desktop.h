#pragma once

#include "core/errors/exceptions.h"
#include "domain/sensors/active_window_tracker.h"
#include "domain/sensors/activity_sensors.h"
#include "domain/sensors/input_event_counter.h"
#include "domain/services/tracking_collaborators.h"
#include "virtual_clock.h"

#include <memory>
#include <vector>

namespace corvantix::testing {

// A simulated desktop and user on virtual time: the foreground window, key
// and button presses, the microphone, screen capture, sleep and lock. Every
// sensor interface of the tracking engine reads from it, and each can be
// made to fail.
class FakeDesktop {
 public:
  explicit FakeDesktop(VirtualClock& clock);
  ~FakeDesktop();

  // The user acts now: presses count and the idle time drops to zero.
  void type(qint64 keys = 1) { input(keys, 0); }
  void click(qint64 buttons = 1) { input(0, buttons); }
  void input(qint64 keys, qint64 buttons);
  void setWindow(std::optional<ForegroundWindowInfo> window) { window_ = std::move(window); }
  void setMicrophone(bool inUse, QStringList processes = {}) { microphone_ = {inUse, std::move(processes)}; }
  void setScreenCapture(bool recording, QStringList processes = {}) { capture_ = {recording, std::move(processes)}; }
  void lockScreen();

  [[nodiscard]] double idleSeconds() const;

  // How long each sensor takes to answer, on virtual time: the real channel
  // answers after a queued round trip, so work around a sensor read can
  // interleave with other commands. Zero answers at once.
  std::chrono::milliseconds answerAfter{0};
  // Runs when the engine asks for the foreground window, before it answers:
  // lets a test act in the middle of a tick.
  std::function<void()> onWindowPoll;
  // Runs when the engine says it has dealt with a sleep or lock.
  std::function<void()> onSleepOrLockHandled;
  // Waits `answerAfter`: each sensor's answer goes through here.
  QCoro::Task<> late();

  bool failWindow = false;
  bool failCounts = false;
  bool failMicrophone = false;
  bool failIdle = false;
  // The key and button counter has stopped: presses still reset the idle
  // time, and none is counted.
  bool counterStopped = false;

  ActiveWindowTracker& windowTracker();
  InputEventCounter& inputCounter();
  UserInteractionProbe& probe();
  MicrophoneUsageSensor& microphone();
  ScreenCaptureSensor& screenCapture();
  std::unique_ptr<IdleSensor> makeIdleSensor();
  std::unique_ptr<PowerMonitor> makePowerMonitor();
  MonotonicSecondsSource monotonicSeconds();
  SystemIdleSecondsReader systemIdleSeconds();

  // What the engine did to the sensors.
  int trackerStarts = 0;
  int trackerStops = 0;
  int counterStarts = 0;
  int counterStops = 0;
  int counterResets = 0;

  struct Counts {
    qint64 keyboard = 0;
    qint64 mouse = 0;
  };
  Counts totals;
  Counts interval;

 private:
  class Adapters;
  QCoro::Task<double> monotonicNow();
  QCoro::Task<double> idleNow();
  VirtualClock& clock_;
  std::optional<ForegroundWindowInfo> window_;
  MicrophoneUsage microphone_;
  ScreenCaptureUsage capture_;
  std::chrono::nanoseconds lastInput_{};
  std::optional<InputEventCounts> sampled_;
  std::function<void()> onSleepOrLock_;
  std::unique_ptr<Adapters> adapters_;
};

// Records the batches handed over; can be told to fail.
class RecordingBatchUploads final : public ActivityBatchUploadService {
 public:
  QCoro::Task<> sendOrQueue(ActivityBatchPayload payload) override {
    if (slowBy.count() > 0 && scheduler != nullptr) co_await scheduler->delay(slowBy);
    if (fail) throw AppException(QStringLiteral("upload failed"));
    sent.push_back(payload);
    if (delegate) co_await delegate->sendOrQueue(std::move(payload));
  }
  QCoro::Task<> keep(ActivityBatchPayload payload) override {
    kept.push_back(payload);
    if (delegate) co_await delegate->keep(std::move(payload));
  }
  std::vector<ActivityBatchPayload> sent;
  std::vector<ActivityBatchPayload> kept;
  bool fail = false;
  ActivityBatchUploadService* delegate = nullptr;  // the real queue, when set
  // A slow network: each hand-over takes this long on `scheduler`'s time.
  Scheduler* scheduler = nullptr;
  std::chrono::milliseconds slowBy{0};
};

class FakeClockInGuard final : public AttendanceClockInGuard {
 public:
  QCoro::Task<bool> ensureClockedIn() override {
    ++checks;
    if (!delegate) co_return clockedIn;
    const bool answer = co_await delegate->ensureClockedIn();
    co_return answer;
  }
  bool clockedIn = true;
  int checks = 0;
  AttendanceClockInGuard* delegate = nullptr;  // the real guard, when set
};

// Records what the session asked of screenshot scheduling.
class RecordingScreenshots final : public ScreenshotMetricsOrchestrator {
 public:
  QCoro::Task<> start(QString taskId) override { return record("start " + taskId); }
  void pauseScheduling() override { calls.push_back("pause"); }
  QCoro::Task<> resumeScheduling(QString taskId) override { return record("resume " + taskId); }
  QCoro::Task<> stop() override { return record("stop"); }
  void ensureScheduling() override { calls.push_back("ensure"); }
  void resetSchedule() override { calls.push_back("reset"); }
  QCoro::Task<> captureWithBoundMetrics() override { return record("capture"); }
  [[nodiscard]] std::optional<QDateTime> lastCapture() const override { return captured; }
  std::vector<QString> calls;
  std::optional<QDateTime> captured;  // what lastCapture answers

 private:
  QCoro::Task<> record(QString call) {
    calls.push_back(std::move(call));
    co_return;
  }
};

}  // namespace corvantix::testing
