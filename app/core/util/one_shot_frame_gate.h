#pragma once

#include "core/time/scheduler.h"

#include <chrono>
#include <functional>
#include <memory>

namespace corvantix {

// Runs a callback once, after the next drawn frame or after a fallback delay,
// whichever comes first; a newer schedule supersedes an older one.
class OneShotFrameGate {
 public:
  using Registrar = std::function<void(std::function<void()>)>;  // runs its argument after the next frame
  static constexpr std::chrono::milliseconds kFallbackDelay{300};

  OneShotFrameGate(Registrar afterNextFrame, std::function<void()> requestFrame, Scheduler& scheduler,
                   std::chrono::milliseconds fallback = kFallbackDelay);

  void schedule(std::function<void()> callback);
  void cancel();

 private:
  struct Shared {
    bool cancelled = false;
    quint64 generation = 0;
    TimerPtr fallback;
  };
  Registrar afterNextFrame_;
  std::function<void()> requestFrame_;
  Scheduler& scheduler_;
  std::chrono::milliseconds fallbackDelay_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace corvantix
