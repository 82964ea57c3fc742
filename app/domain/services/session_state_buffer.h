#pragma once

#include "domain/entities/activity_batch_payload.h"
#include "domain/entities/session_event_type.h"

#include <vector>

namespace corvantix {

// Session state changes waiting for the next batch.
class SessionStateBuffer {
 public:
  // Events without an upload name (sessionStopped) are not kept.
  void add(SessionEventType type, const QDateTime& at);
  // Oldest first; empties the buffer.
  std::vector<SessionStateChange> drain();
  void reset() { changes_.clear(); }
  [[nodiscard]] bool isEmpty() const { return changes_.empty(); }

 private:
  std::vector<SessionStateChange> changes_;
};

}  // namespace corvantix
