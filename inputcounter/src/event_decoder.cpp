#include "event_decoder.h"

#include "press_kind.h"

#include <algorithm>
#include <cstring>

namespace corvantix::inputcounter {

PressTally EventDecoder::feed(std::span<const std::byte> bytes) {
  PressTally committed;
  input_event event;
  while (!bytes.empty()) {
    if (partialSize_ == 0 && bytes.size() >= sizeof(event)) {
      std::memcpy(&event, bytes.data(), sizeof(event));
      bytes = bytes.subspan(sizeof(event));
      onEvent(event, committed);
      continue;
    }
    // The start of an event, or its rest after an earlier read.
    const std::size_t take = std::min(sizeof(event) - partialSize_, bytes.size());
    std::memcpy(partial_ + partialSize_, bytes.data(), take);
    partialSize_ += take;
    bytes = bytes.subspan(take);
    if (partialSize_ == sizeof(event)) {
      std::memcpy(&event, partial_, sizeof(event));
      partialSize_ = 0;
      onEvent(event, committed);
    }
  }
  return committed;
}

PressTally EventDecoder::finish() {
  PressTally lost;
  if (pending_.keys + pending_.buttons > 0) lost.losses = 1;
  pending_ = {};
  partialSize_ = 0;
  skippingToReport_ = false;
  return lost;
}

void EventDecoder::onEvent(const input_event& event, PressTally& committed) {
  if (event.type == EV_SYN && event.code == SYN_DROPPED) {
    pending_ = {};
    if (!skippingToReport_) ++committed.losses;
    skippingToReport_ = true;
    return;
  }
  if (skippingToReport_) {
    if (event.type == EV_SYN && event.code == SYN_REPORT) skippingToReport_ = false;
    return;
  }
  if (event.type == EV_SYN && event.code == SYN_REPORT) {
    committed += pending_;
    pending_ = {};
    return;
  }
  // Value 0 is a release and 2 an auto-repeat of a key held down: neither
  // is a press.
  if (event.type != EV_KEY || event.value != 1) return;
  switch (classifyPress(event.code)) {
    case PressKind::kKey:
      ++pending_.keys;
      break;
    case PressKind::kButton:
      ++pending_.buttons;
      break;
    case PressKind::kNone:
      break;
  }
}

}  // namespace corvantix::inputcounter
