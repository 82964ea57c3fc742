#pragma once

#include "press_tally.h"

#include <linux/input.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvantix::inputcounter {

// Turns the bytes read from one evdev node into committed presses.
//
// The kernel groups events into reports ended by SYN_REPORT; a report is
// counted whole when its SYN_REPORT arrives, never before. SYN_DROPPED means
// the device's queue overflowed and the events up to the next SYN_REPORT are
// unreliable: the report in progress is discarded, everything up to and
// including the next SYN_REPORT is ignored, and one loss is noted. A press
// may be lost that way; none is counted twice, because the counts are never
// rebuilt from the device's state afterwards.
//
// Reads need not end on an event boundary (a pipe in the tests, or a short
// read): the tail of an event is kept for the next feed.
class EventDecoder {
 public:
  // Decodes `bytes`; returns what the reports completed in them add.
  PressTally feed(std::span<const std::byte> bytes);

  // The device is gone: a report in progress is lost with it (noted as a
  // loss when it held presses).
  PressTally finish();

 private:
  void onEvent(const input_event& event, PressTally& committed);

  std::byte partial_[sizeof(input_event)] = {};
  std::size_t partialSize_ = 0;
  PressTally pending_;
  bool skippingToReport_ = false;
};

}  // namespace corvantix::inputcounter
