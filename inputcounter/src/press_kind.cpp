#include "press_kind.h"

#include <linux/input-event-codes.h>

namespace corvantix::inputcounter {

PressKind classifyPress(std::uint16_t code) {
  if (code == KEY_RESERVED || code > KEY_MAX) return PressKind::kNone;
  if (code < BTN_MISC) return PressKind::kKey;
  if (code >= BTN_DIGI && code < BTN_WHEEL) {
    // The digitizer block: only the pen's own buttons are presses.
    switch (code) {
      case BTN_STYLUS:
      case BTN_STYLUS2:
      case BTN_STYLUS3:
        return PressKind::kButton;
      default:
        return PressKind::kNone;  // BTN_TOUCH, BTN_TOOL_*
    }
  }
  if (code <= BTN_GEAR_UP) return PressKind::kButton;
  if (code < KEY_OK) return PressKind::kNone;  // unassigned
  if (code >= BTN_DPAD_UP && code <= BTN_DPAD_RIGHT) return PressKind::kButton;
  if (code >= BTN_TRIGGER_HAPPY1 && code <= BTN_TRIGGER_HAPPY40) return PressKind::kButton;
  return PressKind::kKey;
}

}  // namespace corvantix::inputcounter
