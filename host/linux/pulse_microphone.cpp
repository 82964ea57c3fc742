#include "linux/pulse_microphone.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace corvantix::host::linux_x11 {

// The server's callbacks, run on the loop's thread with its lock held.
struct PulseCallbacks {
  static void onState(pa_context* context, void* userdata) {
    auto* self = static_cast<PulseRecordingMonitor*>(userdata);
    switch (pa_context_get_state(context)) {
      case PA_CONTEXT_READY: {
        pa_context_set_subscribe_callback(context, onEvent, self);
        if (pa_operation* op = pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT, nullptr, nullptr)) {
          pa_operation_unref(op);
        }
        {
          std::lock_guard guard(self->mutex_);
          self->link_ = PulseRecordingMonitor::Link::ready;
        }
        self->failedAttempts_ = 0;
        self->queryLocked();
        break;
      }
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED: {
        {
          std::lock_guard guard(self->mutex_);
          // A connection that never became ready was a failed attempt; a
          // server that went away after is tried again soon.
          if (self->link_ == PulseRecordingMonitor::Link::connecting) ++self->failedAttempts_;
          self->link_ = PulseRecordingMonitor::Link::failed;
          self->recording_ = false;
        }
        self->querying_ = false;
        self->answered_.notify_all();
        break;
      }
      default:
        break;
    }
  }

  static void onEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void* userdata) {
    static_cast<PulseRecordingMonitor*>(userdata)->queryLocked();
  }

  static void onSourceOutput(pa_context*, const pa_source_output_info* info, int eol, void* userdata) {
    auto* self = static_cast<PulseRecordingMonitor*>(userdata);
    if (eol == 0) {
      if (info != nullptr && info->corked == 0) self->seenInQuery_ = true;
      return;
    }
    {
      std::lock_guard guard(self->mutex_);
      self->recording_ = self->seenInQuery_;
    }
    self->querying_ = false;
    self->answered_.notify_all();
    if (self->queryAgain_) {
      self->queryAgain_ = false;
      self->queryLocked();
    }
  }
};

PulseRecordingMonitor::PulseRecordingMonitor(std::chrono::milliseconds retryAfter) : retryAfter_(retryAfter) {
  loop_ = pa_threaded_mainloop_new();
  if (loop_ == nullptr) return;
  if (pa_threaded_mainloop_start(loop_) < 0) {
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
    return;
  }
  pa_threaded_mainloop_lock(loop_);
  connectLocked();
  pa_threaded_mainloop_unlock(loop_);
}

PulseRecordingMonitor::~PulseRecordingMonitor() {
  if (loop_ == nullptr) return;
  pa_threaded_mainloop_lock(loop_);
  dropLocked();
  pa_threaded_mainloop_unlock(loop_);
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

void PulseRecordingMonitor::connectLocked() {
  lastAttempt_ = std::chrono::steady_clock::now();
  {
    std::lock_guard guard(mutex_);
    link_ = Link::connecting;
    recording_.reset();
  }
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "corvantix-tracker");
  if (context_ != nullptr) {
    pa_context_set_state_callback(context_, PulseCallbacks::onState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) return;
    dropLocked();
  }
  {
    std::lock_guard guard(mutex_);
    // Unless the state callback, run from within the connect, counted it.
    if (link_ == Link::connecting) ++failedAttempts_;
    link_ = Link::failed;
    recording_ = false;
  }
  answered_.notify_all();
}

void PulseRecordingMonitor::dropLocked() {
  if (context_ == nullptr) return;
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_set_subscribe_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  context_ = nullptr;
  querying_ = queryAgain_ = false;
}

void PulseRecordingMonitor::queryLocked() {
  if (context_ == nullptr) return;
  // Events arriving while a list is on its way ask for one more list.
  if (querying_) {
    queryAgain_ = true;
    return;
  }
  seenInQuery_ = false;
  pa_operation* op = pa_context_get_source_output_info_list(context_, PulseCallbacks::onSourceOutput, this);
  if (op == nullptr) return;
  querying_ = true;
  pa_operation_unref(op);
}

std::optional<bool> PulseRecordingMonitor::known() {
  if (loop_ == nullptr) return false;
  pa_threaded_mainloop_lock(loop_);
  Link link;
  {
    std::lock_guard guard(mutex_);
    link = link_;
  }
  // Without a server the wait doubles with each failed attempt, up to 16
  // times the first: a desktop without one is not asked every 15 s all day.
  const auto wait = retryAfter_ * (1 << std::clamp(failedAttempts_ - 1, 0, 4));
  if (link == Link::failed && std::chrono::steady_clock::now() - lastAttempt_ >= wait) {
    dropLocked();
    connectLocked();
  }
  std::optional<bool> answer;
  {
    std::lock_guard guard(mutex_);
    if (link_ == Link::failed) answer = false;
    if (link_ == Link::ready) answer = recording_;
  }
  pa_threaded_mainloop_unlock(loop_);
  return answer;
}

bool PulseRecordingMonitor::isRecording(std::chrono::milliseconds limit) {
  if (const std::optional<bool> answer = known()) return *answer;
  std::unique_lock lock(mutex_);
  answered_.wait_for(lock, limit, [this] { return link_ == Link::failed || (link_ == Link::ready && recording_); });
  return link_ == Link::ready && recording_.value_or(false);
}

bool isAnyRecordingStreamRunning(std::chrono::milliseconds limit) {
  PulseRecordingMonitor monitor;
  return monitor.isRecording(limit);
}

}  // namespace corvantix::host::linux_x11
