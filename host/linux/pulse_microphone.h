#pragma once

#include <chrono>

namespace corvantix::host::linux_x11 {

// True when any recording stream (a source output that is not corked) runs
// on the PulseAudio or PipeWire-Pulse server. No server, or no answer within
// `limit`, is false. Blocks the calling thread: run it off the main loop.
bool isAnyRecordingStreamRunning(std::chrono::milliseconds limit = std::chrono::milliseconds(1500));

}  // namespace corvantix::host::linux_x11
