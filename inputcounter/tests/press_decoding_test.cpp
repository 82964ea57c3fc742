// What the service counts from a device's events: which codes are presses of
// which kind, when a report counts, and what SYN_DROPPED takes away.

#include "event_decoder.h"
#include "press_kind.h"
#include "support/fake_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace corvantix::inputcounter {
namespace {

using testing::dropped;
using testing::keyStroke;
using testing::makeEvent;
using testing::press;
using testing::release;
using testing::repeat;
using testing::report;

TEST(PressKindTest, CodesAreKeysButtonsOrNothing) {
  struct Case {
    std::uint16_t code;
    const char* name;
    PressKind kind;
  };
  const Case cases[] = {
      {KEY_RESERVED, "KEY_RESERVED", PressKind::kNone},
      {KEY_ESC, "KEY_ESC", PressKind::kKey},
      {KEY_A, "KEY_A", PressKind::kKey},
      {KEY_LEFTSHIFT, "KEY_LEFTSHIFT", PressKind::kKey},
      {KEY_VOLUMEUP, "KEY_VOLUMEUP", PressKind::kKey},
      {0xff, "last code below BTN_MISC", PressKind::kKey},
      {BTN_0, "BTN_0 (BTN_MISC)", PressKind::kButton},
      {BTN_LEFT, "BTN_LEFT (also a touchpad's click)", PressKind::kButton},
      {BTN_RIGHT, "BTN_RIGHT", PressKind::kButton},
      {BTN_MIDDLE, "BTN_MIDDLE", PressKind::kButton},
      {BTN_SIDE, "BTN_SIDE", PressKind::kButton},
      {BTN_TRIGGER, "BTN_TRIGGER (joystick)", PressKind::kButton},
      {BTN_SOUTH, "BTN_SOUTH (game pad)", PressKind::kButton},
      {BTN_TOOL_PEN, "BTN_TOOL_PEN", PressKind::kNone},
      {BTN_TOOL_FINGER, "BTN_TOOL_FINGER", PressKind::kNone},
      {BTN_TOOL_QUINTTAP, "BTN_TOOL_QUINTTAP", PressKind::kNone},
      {BTN_TOUCH, "BTN_TOUCH (a tap)", PressKind::kNone},
      {BTN_TOOL_DOUBLETAP, "BTN_TOOL_DOUBLETAP", PressKind::kNone},
      {BTN_TOOL_QUADTAP, "BTN_TOOL_QUADTAP", PressKind::kNone},
      {BTN_STYLUS, "BTN_STYLUS", PressKind::kButton},
      {BTN_STYLUS2, "BTN_STYLUS2", PressKind::kButton},
      {BTN_STYLUS3, "BTN_STYLUS3", PressKind::kButton},
      {BTN_GEAR_DOWN, "BTN_GEAR_DOWN", PressKind::kButton},
      {BTN_GEAR_UP, "BTN_GEAR_UP", PressKind::kButton},
      {0x152, "unassigned after BTN_GEAR_UP", PressKind::kNone},
      {KEY_OK, "KEY_OK", PressKind::kKey},
      {KEY_BRIGHTNESSUP, "KEY_BRIGHTNESSUP", PressKind::kKey},
      {BTN_DPAD_UP, "BTN_DPAD_UP", PressKind::kButton},
      {BTN_DPAD_RIGHT, "BTN_DPAD_RIGHT", PressKind::kButton},
      {KEY_ALS_TOGGLE, "KEY_ALS_TOGGLE, after the d-pad", PressKind::kKey},
      {BTN_TRIGGER_HAPPY1, "BTN_TRIGGER_HAPPY1", PressKind::kButton},
      {BTN_TRIGGER_HAPPY40, "BTN_TRIGGER_HAPPY40", PressKind::kButton},
      {KEY_KBD_LCD_MENU5, "KEY_KBD_LCD_MENU5, before BTN_TRIGGER_HAPPY1", PressKind::kKey},
      {KEY_MAX, "KEY_MAX", PressKind::kKey},
      {KEY_MAX + 1, "above KEY_MAX", PressKind::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(classifyPress(c.code), c.kind) << c.name;
}

std::vector<input_event> concat(std::initializer_list<std::vector<input_event>> parts) {
  std::vector<input_event> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct DecodingCase {
  std::string name;
  std::vector<input_event> events;
  PressTally expected;
};

std::vector<DecodingCase> decodingCases() {
  const input_event fingerDown[] = {makeEvent(EV_KEY, BTN_TOOL_FINGER, 1), makeEvent(EV_KEY, BTN_TOUCH, 1),
                                    makeEvent(EV_ABS, ABS_X, 300), makeEvent(EV_ABS, ABS_Y, 200), report()};
  const input_event fingerUp[] = {makeEvent(EV_KEY, BTN_TOUCH, 0), makeEvent(EV_KEY, BTN_TOOL_FINGER, 0), report()};
  auto list = [](std::span<const input_event> events) {
    return std::vector<input_event>(events.begin(), events.end());
  };
  return {
      {"a key stroke with its scan codes", keyStroke(KEY_A), {1, 0, 0}},
      {"a held key repeats, one press",
       {press(KEY_B), report(), repeat(KEY_B), report(), repeat(KEY_B), report(), repeat(KEY_B), report(),
        release(KEY_B), report()},
       {1, 0, 0}},
      {"a mouse click", {press(BTN_LEFT), report(), release(BTN_LEFT), report()}, {0, 1, 0}},
      {"a chord in one report", {press(KEY_LEFTCTRL), press(KEY_C), report()}, {2, 0, 0}},
      {"a touchpad tap: touches only", concat({list(fingerDown), list(fingerUp)}), {0, 0, 0}},
      {"a touchpad's physical click",
       concat({list(fingerDown), {press(BTN_LEFT), report(), release(BTN_LEFT), report()}, list(fingerUp)}),
       {0, 1, 0}},
      {"a pen's barrel button while hovering",
       {makeEvent(EV_KEY, BTN_TOOL_PEN, 1), report(), press(BTN_STYLUS), report(), release(BTN_STYLUS), report()},
       {0, 1, 0}},
      {"motion and releases alone",
       {makeEvent(EV_REL, REL_X, 4), makeEvent(EV_REL, REL_Y, -2), report(), release(KEY_A), report()},
       {0, 0, 0}},
      {"a report that never ends", {press(KEY_A), press(BTN_LEFT)}, {0, 0, 0}},
      {"SYN_DROPPED discards the report in progress and the next one",
       {press(KEY_A), dropped(), press(KEY_B), press(BTN_LEFT), report(), press(KEY_C), report()},
       {1, 0, 1}},
      {"SYN_DROPPED keeps reports already complete",
       concat({keyStroke(KEY_A), {dropped(), report()}, keyStroke(KEY_B)}),
       {2, 0, 1}},
      {"SYN_DROPPED twice before the report is one loss",
       {dropped(), press(KEY_A), dropped(), report(), press(BTN_RIGHT), report()},
       {0, 1, 1}},
  };
}

TEST(EventDecoderTest, CountsWholeReportsHoweverTheReadsCutThem) {
  for (const DecodingCase& c : decodingCases()) {
    const auto bytes = std::as_bytes(std::span(c.events));
    // Every chunk size from one byte to more than one event: reads that end
    // inside an event must change nothing.
    for (std::size_t chunk = 1; chunk <= sizeof(input_event) + 1; ++chunk) {
      EventDecoder decoder;
      PressTally total;
      for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        total += decoder.feed(bytes.subspan(at, std::min(chunk, bytes.size() - at)));
      }
      EXPECT_EQ(total, c.expected) << c.name << ", reads of " << chunk << " bytes: keys " << total.keys << ", buttons "
                                   << total.buttons << ", losses " << total.losses;
    }
  }
}

TEST(EventDecoderTest, ADeviceGoneMidReportLosesThatReportOnly) {
  EventDecoder decoder;
  const auto before = concat({keyStroke(KEY_A), {press(KEY_B), press(BTN_LEFT)}});
  EXPECT_EQ(decoder.feed(std::as_bytes(std::span(before))), (PressTally{1, 0, 0}));
  EXPECT_EQ(decoder.finish(), (PressTally{0, 0, 1}));

  // Half an event and a report with nothing in it are no loss.
  EventDecoder quiet;
  const auto idle = std::vector<input_event>{makeEvent(EV_REL, REL_X, 1)};
  quiet.feed(std::as_bytes(std::span(idle)).first(sizeof(input_event) / 2));
  EXPECT_EQ(quiet.finish(), (PressTally{0, 0, 0}));
}

}  // namespace
}  // namespace corvantix::inputcounter
