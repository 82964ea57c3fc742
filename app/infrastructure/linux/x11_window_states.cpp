#include "infrastructure/linux/x11_window_states.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corvantix {
namespace {

xcb_connection_t* connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return result;
}

xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t window) {
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  const xcb_window_t root = geometry != nullptr ? geometry->root : xcb_window_t{XCB_WINDOW_NONE};
  std::free(geometry);
  return root;
}

void setState(std::uint32_t window, bool mapped, const char* stateName, bool on) {
  xcb_connection_t* c = connection();
  if (c == nullptr || window == 0) return;
  const xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
  const xcb_atom_t state = atom(c, stateName);
  if (mapped) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = netWmState;
    event.data.data32[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
    event.data.data32[1] = state;
    event.data.data32[2] = 0;
    event.data.data32[3] = 1;  // a normal application asks
    xcb_send_event(c, 0, rootOf(c, window), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
  } else {
    std::vector<std::uint32_t> states;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, netWmState, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (reply != nullptr && reply->format == 32) {
      const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      states.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    states.erase(std::remove(states.begin(), states.end(), state), states.end());
    if (on) states.push_back(state);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
  }
  xcb_flush(c);
}

}  // namespace

bool X11WindowStates::available() { return connection() != nullptr; }

void X11WindowStates::setAbove(std::uint32_t window, bool mapped, bool on) {
  setState(window, mapped, "_NET_WM_STATE_ABOVE", on);
}

void X11WindowStates::setSkipTaskbar(std::uint32_t window, bool mapped, bool on) {
  setState(window, mapped, "_NET_WM_STATE_SKIP_TASKBAR", on);
}

}  // namespace corvantix
