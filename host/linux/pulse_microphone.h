#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

struct pa_context;
struct pa_threaded_mainloop;

namespace corvantix::host::linux_x11 {

// Whether any recording stream (a source output that is not corked) runs on
// the PulseAudio or PipeWire-Pulse server. One connection is kept for the
// life of the monitor and the server's change events keep the answer
// current, so a question costs nothing; connecting anew for every question
// (every two seconds while tracking) cost a handshake, a config read and,
// without a server, a failed connect each time. Without a server the answer
// is false and a new connection is tried after `retryAfter`, then after
// twice as long after each failed attempt, up to 16 times `retryAfter`.
class PulseRecordingMonitor {
 public:
  explicit PulseRecordingMonitor(std::chrono::milliseconds retryAfter = std::chrono::seconds(15));
  ~PulseRecordingMonitor();
  PulseRecordingMonitor(const PulseRecordingMonitor&) = delete;
  PulseRecordingMonitor& operator=(const PulseRecordingMonitor&) = delete;

  // The answer when it is known now, without waiting; none while a
  // connection is being made. Starts a new connection when one is due.
  std::optional<bool> known();
  // Waits up to `limit` for the answer; false when none came.
  bool isRecording(std::chrono::milliseconds limit = std::chrono::milliseconds(1500));

 private:
  friend struct PulseCallbacks;
  enum class Link { connecting, ready, failed };
  // "Locked": called with the loop's lock held.
  void connectLocked();
  void dropLocked();
  void queryLocked();

  const std::chrono::milliseconds retryAfter_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  // link_ and recording_ change under the loop's lock and mutex_ both, so
  // a waiter needs only mutex_; the rest is the loop's.
  std::mutex mutex_;
  std::condition_variable answered_;
  Link link_ = Link::connecting;
  std::optional<bool> recording_;
  bool querying_ = false;
  bool queryAgain_ = false;
  bool seenInQuery_ = false;
  std::chrono::steady_clock::time_point lastAttempt_{};
  int failedAttempts_ = 0;  // in a row; the loop's
};

// One question with a connection of its own, for callers without a monitor.
bool isAnyRecordingStreamRunning(std::chrono::milliseconds limit = std::chrono::milliseconds(1500));

}  // namespace corvantix::host::linux_x11
