#include "linux/pulse_microphone.h"

#include <pulse/pulseaudio.h>

namespace corvantix::host::linux_x11 {
namespace {

struct Query {
  bool done = false;
  bool recording = false;
};

void onSourceOutput(pa_context*, const pa_source_output_info* info, int eol, void* userdata) {
  auto* query = static_cast<Query*>(userdata);
  if (eol != 0) {
    query->done = true;
    return;
  }
  if (info != nullptr && info->corked == 0) query->recording = true;
}

}  // namespace

bool isAnyRecordingStreamRunning(std::chrono::milliseconds limit) {
  pa_mainloop* loop = pa_mainloop_new();
  if (loop == nullptr) return false;
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "corvantix-tracker");
  Query query;
  bool requested = false;
  if (context != nullptr && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!query.done && std::chrono::steady_clock::now() < deadline) {
      const pa_context_state_t state = pa_context_get_state(context);
      if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) break;
      if (state == PA_CONTEXT_READY && !requested) {
        pa_operation* operation = pa_context_get_source_output_info_list(context, onSourceOutput, &query);
        if (operation == nullptr) break;
        pa_operation_unref(operation);
        requested = true;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
      if (pa_mainloop_prepare(loop, static_cast<int>(std::max<long long>(0, left.count()))) < 0 ||
          pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) {
        break;
      }
    }
    pa_context_disconnect(context);
  }
  if (context != nullptr) pa_context_unref(context);
  pa_mainloop_free(loop);
  return query.done && query.recording;
}

}  // namespace corvantix::host::linux_x11
