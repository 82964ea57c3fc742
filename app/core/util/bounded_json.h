#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace corvantix {

// JSON from outside (service answers, stored records) is nested a few levels
// deep; deeper is refused as unreadable, because copying or printing a value
// recurses once per level and a hostile answer could overflow the stack.
inline constexpr int kMaxJsonDepth = 64;

// Parses `text`; a discarded value (is_discarded()) when it is not JSON or
// is nested more than `maxDepth` levels (the outermost value is level 1).
// Parsing itself never recurses.
inline nlohmann::ordered_json parseBoundedJson(std::string_view text, int maxDepth = kMaxJsonDepth) {
  bool tooDeep = false;
  const nlohmann::ordered_json::parser_callback_t keep =
      [&tooDeep, maxDepth](int depth, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json&) {
        if (depth >= maxDepth) {  // the root is level 1
          tooDeep = true;
          return false;  // not kept: the tree stays shallow while the rest is read
        }
        return true;
      };
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, keep, /*allow_exceptions=*/false);
  if (tooDeep) return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
  return json;
}

}  // namespace corvantix
