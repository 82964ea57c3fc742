#pragma once

#include "core/desktop/permission_gateway.h"
#include "domain/entities/foreground_window_info.h"
#include "domain/entities/input_event_counts.h"

#include <corvantix/engine/method_channel.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace corvantix {

// What the tracker reads of the desktop each second, in one answer.
struct DesktopSampleAnswer {
  std::optional<ForegroundWindowInfo> window;
  InputEventCounts counts;
  // None while the host cannot tell yet (its audio server not reached).
  std::optional<bool> microphone;
};

// The app side of the native channel: turns wire answers into records.
// Failures (an error answer, a method the host does not implement, an answer
// of the wrong shape) are thrown from the awaited call; null answers are not
// failures and map to the documented defaults.
class PlatformChannel {
 public:
  explicit PlatformChannel(BinaryMessenger& messenger);

  QCoro::Task<std::optional<ForegroundWindowInfo>> getForegroundWindow();
  // The window, the key and button totals and the microphone in one call.
  QCoro::Task<DesktopSampleAnswer> sampleDesktop();
  QCoro::Task<InputEventCounts> getInputEventCounts();
  QCoro::Task<InputEventCounts> snapshotIntervalInputCounts();
  QCoro::Task<> resetInputInterval();
  QCoro::Task<> resetInputEventCounter();
  QCoro::Task<> startInputEventCounter();
  QCoro::Task<> stopInputEventCounter();

  QCoro::Task<bool> isMicrophoneInUse();
  QCoro::Task<bool> isScreenRecordingGranted();
  QCoro::Task<bool> isAccessibilityGranted();
  QCoro::Task<bool> requestScreenRecording();
  QCoro::Task<bool> requestAccessibility();
  QCoro::Task<> openScreenRecordingSettings();
  QCoro::Task<> openAccessibilitySettings();
  QCoro::Task<bool> resetMacPermissions();
  // What the desktop offers tracking; none from a host without the call
  // (one that has permissions to ask for instead).
  QCoro::Task<std::optional<DesktopCapabilities>> getDesktopCapabilities();
  QCoro::Task<bool> enableAccessibility();

  QCoro::Task<> setOverlayWindowLevel(bool enabled);
  QCoro::Task<> activateApp();
  QCoro::Task<double> getMonotonicSeconds();
  // Seconds since the last input; nothing when the host cannot tell.
  QCoro::Task<std::optional<double>> getIdleSeconds();

  // Routes the host's "onSleepOrLock" / "onWakeOrUnlock" calls to the two
  // callbacks (replacing earlier ones), then asks the host to start sending
  // them without waiting for its answer.
  void registerPowerCallbacks(std::function<void()> onSleepOrLock, std::function<void()> onWakeOrUnlock);
  // Lets a sleep that waits for the app go on; sent without waiting.
  void releaseSleepDelay();

 private:
  QCoro::Task<EncodableValue> invoke(const char* method, EncodableValue arguments = {});
  QCoro::Task<bool> invokeBool(const char* method);
  QCoro::Task<InputEventCounts> invokeCounts(const char* method);

  MethodChannel channel_;
};

// The one shared channel client of the process. install() is called once by
// the entry point with the messenger the host handed over.
class PlatformServices {
 public:
  static void install(BinaryMessenger& messenger);
  static PlatformChannel& platformChannel();
};

}  // namespace corvantix
