#include "core/util/one_shot_frame_gate.h"

namespace corvantix {

OneShotFrameGate::OneShotFrameGate(Registrar afterNextFrame, std::function<void()> requestFrame, Scheduler& scheduler,
                                   std::chrono::milliseconds fallback)
    : afterNextFrame_(std::move(afterNextFrame)),
      requestFrame_(std::move(requestFrame)),
      scheduler_(scheduler),
      fallbackDelay_(fallback) {}

void OneShotFrameGate::schedule(std::function<void()> callback) {
  shared_->fallback.reset();
  shared_->cancelled = false;
  const quint64 generation = ++shared_->generation;
  // One action shared by the frame and the fallback: whichever comes first.
  auto ran = std::make_shared<bool>(false);
  std::weak_ptr<Shared> weak = shared_;
  const auto runOnce = [weak, generation, ran, callback = std::move(callback)] {
    const auto shared = weak.lock();
    if (!shared || *ran || shared->cancelled || shared->generation != generation) return;
    *ran = true;
    shared->fallback.reset();
    callback();
  };
  afterNextFrame_(runOnce);
  requestFrame_();
  shared_->fallback = scheduler_.singleShot(fallbackDelay_, runOnce);
}

void OneShotFrameGate::cancel() {
  shared_->cancelled = true;
  shared_->fallback.reset();
}

}  // namespace corvantix
