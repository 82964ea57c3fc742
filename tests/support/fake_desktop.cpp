#include "fake_desktop.h"

namespace corvantix::testing {
namespace {
[[noreturn]] void sensorFailure(const char* what) {
  throw PlatformException(QStringLiteral("sensor"), QString::fromLatin1(what) + QStringLiteral(" failed"));
}
}  // namespace

class FakeDesktop::Adapters {
 public:
  class Tracker final : public ActiveWindowTracker {
   public:
    explicit Tracker(FakeDesktop& d) : d_(d) {}
    QCoro::Task<> start() override {
      co_await d_.late();
      ++d_.trackerStarts;
      co_return;
    }
    void stop() override { ++d_.trackerStops; }
    QCoro::Task<std::optional<ForegroundWindowInfo>> pollNow() override {
      if (d_.onWindowPoll) d_.onWindowPoll();
      co_await d_.late();
      // The desktop's sample of the second: the totals are read with the
      // window, and the tick's count reading takes them from here.
      if (!d_.failCounts) d_.sampled_ = InputEventCounts{d_.totals.keyboard, d_.totals.mouse};
      if (d_.failWindow) sensorFailure("window");
      const std::optional<ForegroundWindowInfo> window = d_.window_;
      if (window &&
          !(last_ && last_->processName == window->processName && last_->windowTitle == window->windowTitle)) {
        last_ = window;
        emit windowChanged(*window);
      }
      co_return window;
    }
    [[nodiscard]] std::optional<ForegroundWindowInfo> lastKnownWindow() const override { return last_; }

   private:
    FakeDesktop& d_;
    std::optional<ForegroundWindowInfo> last_;
  };

  class Counter final : public InputEventCounter {
   public:
    explicit Counter(FakeDesktop& d) : d_(d) {}
    QCoro::Task<> start() override {
      co_await d_.late();
      ++d_.counterStarts;
      d_.sampled_.reset();
      co_return;
    }
    QCoro::Task<> stop() override {
      co_await d_.late();
      ++d_.counterStops;
      d_.sampled_.reset();
      co_return;
    }
    QCoro::Task<> reset() override {
      co_await d_.late();
      ++d_.counterResets;
      d_.sampled_.reset();
      d_.totals = {};
      d_.interval = {};
      co_return;
    }
    QCoro::Task<InputEventCounts> getCounts() override {
      co_await d_.late();
      if (d_.failCounts) sensorFailure("counts");
      co_return InputEventCounts{d_.totals.keyboard, d_.totals.mouse};
    }
    // The totals of the last window reading, as the real sample has them;
    // asked like getCounts() when there is none.
    QCoro::Task<InputEventCounts> getSampledCounts() override {
      if (!d_.sampled_) {
        const InputEventCounts asked = co_await getCounts();
        co_return asked;
      }
      co_await d_.late();
      if (d_.failCounts) sensorFailure("counts");
      const InputEventCounts sampled = *d_.sampled_;
      co_return sampled;
    }
    QCoro::Task<> resetInterval() override {
      co_await d_.late();
      d_.interval = {};
      co_return;
    }
    QCoro::Task<InputEventCounts> snapshotIntervalAndReset() override {
      co_await d_.late();
      const InputEventCounts counts{d_.interval.keyboard, d_.interval.mouse};
      d_.interval = {};
      co_return counts;
    }

   private:
    FakeDesktop& d_;
  };

  class Probe final : public UserInteractionProbe {
   public:
    explicit Probe(FakeDesktop& d) : d_(d) {}
    QCoro::Task<bool> wasUserActiveThisSecond() override {
      co_await d_.late();
      if (d_.failIdle) sensorFailure("idle");
      co_return d_.idleSeconds() < 1.0;
    }

   private:
    FakeDesktop& d_;
  };

  class Microphone final : public MicrophoneUsageSensor {
   public:
    explicit Microphone(FakeDesktop& d) : d_(d) {}
    QCoro::Task<MicrophoneUsage> getMicrophoneUsage() override {
      co_await d_.late();
      if (d_.failMicrophone) sensorFailure("microphone");
      co_return MicrophoneUsage(d_.microphone_);  // a copy: co_return would move it
    }

   private:
    FakeDesktop& d_;
  };

  class Capture final : public ScreenCaptureSensor {
   public:
    explicit Capture(FakeDesktop& d) : d_(d) {}
    QCoro::Task<ScreenCaptureUsage> getScreenCaptureUsage() override {
      co_await d_.late();
      co_return ScreenCaptureUsage(d_.capture_);
    }

   private:
    FakeDesktop& d_;
  };

  explicit Adapters(FakeDesktop& d) : tracker(d), counter(d), probe(d), microphone(d), capture(d) {}
  Tracker tracker;
  Counter counter;
  Probe probe;
  Microphone microphone;
  Capture capture;
};

namespace {
class IdleSensorAdapter final : public IdleSensor {
 public:
  explicit IdleSensorAdapter(FakeDesktop& d) : d_(d) {}
  QCoro::Task<std::chrono::milliseconds> getIdleDuration() override {
    co_await d_.late();
    co_return std::chrono::milliseconds(std::llround(d_.idleSeconds() * 1000.0));
  }

 private:
  FakeDesktop& d_;
};

class PowerAdapter final : public PowerMonitor {
 public:
  PowerAdapter(std::function<void()>& slot, std::function<void()>& handled) : slot_(slot), handled_(handled) {}
  void start(std::function<void()> onSleepOrLock, std::function<void()>) override { slot_ = std::move(onSleepOrLock); }
  void sleepOrLockHandled() override {
    if (handled_) handled_();
  }

 private:
  std::function<void()>& slot_;
  std::function<void()>& handled_;
};
}  // namespace

FakeDesktop::FakeDesktop(VirtualClock& clock)
    : clock_(clock), lastInput_(clock.monotonic()), adapters_(std::make_unique<Adapters>(*this)) {}

FakeDesktop::~FakeDesktop() = default;

void FakeDesktop::input(qint64 keys, qint64 buttons) {
  lastInput_ = clock_.monotonic();
  if (counterStopped) return;
  totals.keyboard += keys;
  totals.mouse += buttons;
  interval.keyboard += keys;
  interval.mouse += buttons;
}

void FakeDesktop::lockScreen() {
  if (onSleepOrLock_) onSleepOrLock_();
}

double FakeDesktop::idleSeconds() const {
  return std::chrono::duration<double>(clock_.monotonic() - lastInput_).count();
}

ActiveWindowTracker& FakeDesktop::windowTracker() { return adapters_->tracker; }
InputEventCounter& FakeDesktop::inputCounter() { return adapters_->counter; }
UserInteractionProbe& FakeDesktop::probe() { return adapters_->probe; }
MicrophoneUsageSensor& FakeDesktop::microphone() { return adapters_->microphone; }
ScreenCaptureSensor& FakeDesktop::screenCapture() { return adapters_->capture; }
std::unique_ptr<IdleSensor> FakeDesktop::makeIdleSensor() { return std::make_unique<IdleSensorAdapter>(*this); }
std::unique_ptr<PowerMonitor> FakeDesktop::makePowerMonitor() {
  return std::make_unique<PowerAdapter>(onSleepOrLock_, onSleepOrLockHandled);
}

QCoro::Task<> FakeDesktop::late() {
  if (answerAfter.count() > 0) co_await clock_.delay(answerAfter);
}

QCoro::Task<double> FakeDesktop::monotonicNow() {
  co_await late();
  co_return std::chrono::duration<double>(clock_.monotonic()).count();
}

QCoro::Task<double> FakeDesktop::idleNow() {
  co_await late();
  if (failIdle) sensorFailure("idle");
  co_return idleSeconds();
}

MonotonicSecondsSource FakeDesktop::monotonicSeconds() {
  return [this]() { return monotonicNow(); };
}

SystemIdleSecondsReader FakeDesktop::systemIdleSeconds() {
  return [this]() { return idleNow(); };
}

}  // namespace corvantix::testing
