#pragma once

#include "core/desktop/permission_gateway.h"
#include "core/time/clock.h"
#include "core/time/scheduler.h"
#include "data/datasources/platform/platform_channel.h"
#include "domain/repositories/activity_tracker_repository.h"
#include "domain/sensors/active_window_tracker.h"
#include "domain/sensors/activity_sensors.h"
#include "domain/sensors/input_event_counter.h"

#include <memory>

namespace corvantix {

// What the desktop shows this second, asked once for all its readers: in
// one tick the tracking engine reads the foreground window, the key and
// button totals (getSampledCounts) and (every other second) the microphone,
// and a host that answers them in one call ("sampleDesktop") is asked once
// a tick instead of once a reader. A reader that comes while the call is on
// its way waits for its answer; one that comes within `reuseFor` of it takes
// it; none takes one asked for before the counter was zeroed, started or
// stopped. A host without the call is asked by each reader on its own.
class ChannelDesktopSample {
 public:
  static constexpr std::chrono::milliseconds kReuseFor{500};

  ChannelDesktopSample(PlatformChannel& channel, const Clock& clock, std::chrono::milliseconds reuseFor = kReuseFor)
      : channel_(channel), clock_(clock), reuseFor_(reuseFor) {}

  // This tick's reading; none from a host without the call.
  QCoro::Task<std::optional<DesktopSampleAnswer>> read();
  // The next reader asks anew.
  void forget();

 private:
  PlatformChannel& channel_;
  const Clock& clock_;
  std::chrono::milliseconds reuseFor_;
  struct Pending;
  QCoro::Task<std::optional<DesktopSampleAnswer>> ask();

  bool unsupported_ = false;
  // The call on its way, for the readers that come meanwhile.
  std::shared_ptr<Pending> pending_;
  std::optional<DesktopSampleAnswer> last_;
  std::chrono::nanoseconds lastAt_{};
  // Moved on by forget(): an answer on its way meanwhile is not kept.
  quint64 generation_ = 0;
};

// Reads the foreground window when polled (the tracking engine polls it
// every second it tracks); publishes a change when the application or the
// window title differs from the last one.
class ChannelActiveWindowTracker final : public ActiveWindowTracker {
  Q_OBJECT

 public:
  explicit ChannelActiveWindowTracker(PlatformChannel& channel, ChannelDesktopSample* sample = nullptr,
                                      QObject* parent = nullptr);

  QCoro::Task<> start() override;
  void stop() override;
  QCoro::Task<std::optional<ForegroundWindowInfo>> pollNow() override;
  [[nodiscard]] std::optional<ForegroundWindowInfo> lastKnownWindow() const override { return last_; }

 private:
  PlatformChannel& channel_;
  ChannelDesktopSample* sample_;
  std::optional<ForegroundWindowInfo> last_;
};

// The host's global key and button counter. The tick's reading takes the
// totals from the desktop's sample; any other reading asks for them.
class ChannelInputEventCounter final : public InputEventCounter {
 public:
  explicit ChannelInputEventCounter(PlatformChannel& channel, ChannelDesktopSample* sample = nullptr)
      : channel_(channel), sample_(sample) {}
  QCoro::Task<> start() override;
  QCoro::Task<> stop() override;
  QCoro::Task<> reset() override;
  QCoro::Task<InputEventCounts> getCounts() override { return channel_.getInputEventCounts(); }
  QCoro::Task<InputEventCounts> getSampledCounts() override;
  QCoro::Task<> resetInterval() override { return channel_.resetInputInterval(); }
  QCoro::Task<InputEventCounts> snapshotIntervalAndReset() override { return channel_.snapshotIntervalInputCounts(); }

 private:
  PlatformChannel& channel_;
  ChannelDesktopSample* sample_;
};

// Any failure of the host's answer counts as a microphone not in use.
class ChannelMicrophoneUsageSensor final : public MicrophoneUsageSensor {
 public:
  explicit ChannelMicrophoneUsageSensor(PlatformChannel& channel, ChannelDesktopSample* sample = nullptr)
      : channel_(channel), sample_(sample) {}
  QCoro::Task<MicrophoneUsage> getMicrophoneUsage() override;

 private:
  PlatformChannel& channel_;
  ChannelDesktopSample* sample_;
};

// Screen recording by others is not reported by this platform.
class ConstantScreenCaptureSensor final : public ScreenCaptureSensor {
 public:
  QCoro::Task<ScreenCaptureUsage> getScreenCaptureUsage() override { co_return ScreenCaptureUsage{}; }
};

class PowerMonitorImpl final : public PowerMonitor {
 public:
  explicit PowerMonitorImpl(PlatformChannel& channel) : channel_(channel) {}
  void start(std::function<void()> onSleepOrLock, std::function<void()> onWakeOrUnlock) override {
    channel_.registerPowerCallbacks(std::move(onSleepOrLock), std::move(onWakeOrUnlock));
  }
  void sleepOrLockHandled() override { channel_.releaseSleepDelay(); }

 private:
  PlatformChannel& channel_;
};

// Screen Recording and Accessibility checks and requests, and the desktop's
// own capabilities where no such permission exists.
class ChannelPermissionGateway final : public PermissionGateway {
 public:
  explicit ChannelPermissionGateway(PlatformChannel& channel) : channel_(channel) {}
  QCoro::Task<bool> isScreenRecordingGranted() override { return channel_.isScreenRecordingGranted(); }
  QCoro::Task<bool> requestScreenRecording() override { return channel_.requestScreenRecording(); }
  QCoro::Task<bool> isAccessibilityGranted() override { return channel_.isAccessibilityGranted(); }
  QCoro::Task<bool> requestAccessibility() override { return channel_.requestAccessibility(); }
  QCoro::Task<> openAccessibilitySettings() override { return channel_.openAccessibilitySettings(); }
  QCoro::Task<> openScreenRecordingSettings() override { return channel_.openScreenRecordingSettings(); }
  QCoro::Task<bool> resetPermissions() override { return channel_.resetMacPermissions(); }
  QCoro::Task<std::optional<DesktopCapabilities>> desktopCapabilities() override {
    return channel_.getDesktopCapabilities();
  }
  QCoro::Task<bool> turnOnDesktopAccessibility() override { return channel_.enableAccessibility(); }

 private:
  PlatformChannel& channel_;
};

// Seconds since the last input as the host reads them from the compositor
// (a Wayland session, where no X server knows). An unknown reading is an
// error of the call. Readings within `reuseFor` of the last are answered
// with it, as the X11 source does.
class ChannelSystemIdleDataSource final : public SystemIdleDataSource {
 public:
  ChannelSystemIdleDataSource(PlatformChannel& channel, const Clock& clock, std::chrono::milliseconds reuseFor)
      : channel_(channel), clock_(clock), reuseFor_(reuseFor) {}
  QCoro::Task<double> getIdleSeconds() override;

 private:
  PlatformChannel& channel_;
  const Clock& clock_;
  std::chrono::milliseconds reuseFor_;
  std::optional<std::chrono::nanoseconds> readAt_;
  std::optional<double> last_;
};

// Time since the last input as a duration of round(seconds × 1000) ms.
class SystemIdleSensor final : public IdleSensor {
 public:
  explicit SystemIdleSensor(std::shared_ptr<SystemIdleDataSource> source) : source_(std::move(source)) {}
  QCoro::Task<std::chrono::milliseconds> getIdleDuration() override;

 private:
  std::shared_ptr<SystemIdleDataSource> source_;
};

// Active this second: the last input is less than 1.0 s old.
class SystemIdleUserInteractionProbe final : public UserInteractionProbe {
 public:
  explicit SystemIdleUserInteractionProbe(std::shared_ptr<SystemIdleDataSource> source) : source_(std::move(source)) {}
  QCoro::Task<bool> wasUserActiveThisSecond() override;

 private:
  std::shared_ptr<SystemIdleDataSource> source_;
};

}  // namespace corvantix
