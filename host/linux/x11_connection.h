#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QString>

#include <array>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace corvantix::host::linux_x11 {

// A private xcb connection to the X display. Every request checks its reply;
// an X error (a window that vanished mid-query, say) gives an empty answer,
// never a crash.
class X11Connection {
 public:
  // Connects to $DISPLAY; nothing when there is no display.
  static std::unique_ptr<X11Connection> open();
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  [[nodiscard]] xcb_connection_t* raw() const { return connection_; }
  [[nodiscard]] xcb_window_t root() const { return root_; }

  xcb_atom_t atom(const char* name);
  // The raw bytes of a property of the given type (XCB_ATOM_ANY for any).
  std::optional<QByteArray> property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
  // Several properties of one window in one round trip.
  std::vector<std::optional<QByteArray>> properties(xcb_window_t window,
                                                    const std::vector<std::pair<xcb_atom_t, xcb_atom_t>>& wanted);
  static std::optional<std::vector<std::uint32_t>> toCardinals(const std::optional<QByteArray>& bytes);
  std::optional<std::vector<std::uint32_t>> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
  // Sends a 32-bit client message to the root window, as EWMH requests are.
  void sendRootMessage(xcb_window_t window, xcb_atom_t type, const std::array<std::uint32_t, 5>& data);

 private:
  X11Connection(xcb_connection_t* connection, xcb_window_t root) : connection_(connection), root_(root) {}
  xcb_connection_t* connection_;
  xcb_window_t root_;
  std::map<QByteArray, xcb_atom_t> atoms_;
};

}  // namespace corvantix::host::linux_x11
