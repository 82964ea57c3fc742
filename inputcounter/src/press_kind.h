#pragma once

#include <cstdint>

namespace corvantix::inputcounter {

// What a press (EV_KEY with value 1) of one code counts as.
enum class PressKind { kNone, kKey, kButton };

// Decided by the code alone, never by which device sent it (a keyboard with
// a built-in pointing stick sends both kinds):
//  - keys: the codes 1..0xff and 0x160..KEY_MAX outside the button blocks
//    below (every KEY_*: media, remote and function keys included);
//  - buttons: every BTN_* code of a pointer, touchpad, joystick or game pad —
//    BTN_MISC..BTN_GEAR_UP (0x100..0x151), BTN_DPAD_* and BTN_TRIGGER_HAPPY*
//    — and the barrel buttons of a pen (BTN_STYLUS, BTN_STYLUS2, BTN_STYLUS3);
//  - nothing: BTN_TOUCH and BTN_TOOL_* (a finger or pen touching or
//    hovering: touchpads and touchscreens send them for every contact, so a
//    tap or a swipe is not a press), KEY_RESERVED, the unassigned codes
//    between BTN_GEAR_UP and KEY_OK, and codes above KEY_MAX.
// A touchpad's physical click arrives as BTN_LEFT and is a button press; a
// tap-to-click is made by the compositor from touches and never reaches the
// device nodes, so it is not seen at all.
PressKind classifyPress(std::uint16_t code);

}  // namespace corvantix::inputcounter
