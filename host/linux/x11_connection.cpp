#include "linux/x11_connection.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace corvantix::host::linux_x11 {

std::unique_ptr<X11Connection> X11Connection::open() {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
    if (connection != nullptr) xcb_disconnect(connection);
    return nullptr;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
  if (it.rem == 0) {
    xcb_disconnect(connection);
    return nullptr;
  }
  return std::unique_ptr<X11Connection>(new X11Connection(connection, it.data->root));
}

X11Connection::~X11Connection() { xcb_disconnect(connection_); }

xcb_atom_t X11Connection::atom(const char* name) {
  auto it = atoms_.find(name);
  if (it != atoms_.end()) return it->second;
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  if (atom != XCB_ATOM_NONE) atoms_.emplace(name, atom);
  return atom;
}

std::optional<QByteArray> X11Connection::property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  return properties(window, {{property, type}}).front();
}

std::vector<std::optional<QByteArray>> X11Connection::properties(
    xcb_window_t window, const std::vector<std::pair<xcb_atom_t, xcb_atom_t>>& wanted) {
  std::vector<std::optional<QByteArray>> values(wanted.size());
  if (window == XCB_WINDOW_NONE) return values;
  // All requests first, then the replies: one round trip for the lot.
  std::vector<xcb_get_property_cookie_t> cookies;
  cookies.reserve(wanted.size());
  for (const auto& [property, type] : wanted) {
    cookies.push_back(xcb_get_property(connection_, 0, window, property, type, 0, 1 << 16));
  }
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookies[i], &error);
    std::free(error);
    if (reply == nullptr) continue;
    const auto [property, type] = wanted[i];
    if (property != XCB_ATOM_NONE && reply->type != XCB_ATOM_NONE && (type == XCB_ATOM_ANY || reply->type == type)) {
      values[i] =
          QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    }
    std::free(reply);
  }
  return values;
}

std::optional<std::vector<std::uint32_t>> X11Connection::cardinals(xcb_window_t window, xcb_atom_t property,
                                                                   xcb_atom_t type) {
  return toCardinals(this->property(window, property, type));
}

std::optional<std::vector<std::uint32_t>> X11Connection::toCardinals(const std::optional<QByteArray>& bytes) {
  if (!bytes || bytes->size() % 4 != 0) return std::nullopt;
  std::vector<std::uint32_t> values(static_cast<std::size_t>(bytes->size() / 4));
  std::memcpy(values.data(), bytes->constData(), static_cast<std::size_t>(bytes->size()));
  return values;
}

void X11Connection::sendRootMessage(xcb_window_t window, xcb_atom_t type, const std::array<std::uint32_t, 5>& data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  for (std::size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
  xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection_);
}

}  // namespace corvantix::host::linux_x11
