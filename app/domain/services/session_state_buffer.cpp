#include "domain/services/session_state_buffer.h"

#include <algorithm>

namespace corvantix {

void SessionStateBuffer::add(SessionEventType type, const QDateTime& at) {
  if (auto name = sessionEventUploadName(type)) changes_.push_back({*name, at});
}

std::vector<SessionStateChange> SessionStateBuffer::drain() {
  std::vector<SessionStateChange> drained = std::move(changes_);
  changes_.clear();
  std::stable_sort(drained.begin(), drained.end(),
                   [](const auto& a, const auto& b) { return a.occurredAt < b.occurredAt; });
  return drained;
}

}  // namespace corvantix
