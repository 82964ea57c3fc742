// Stands in for a user at the keyboard on a KDE Plasma compositor, which
// offers a test no other input: for <seconds>, every 300 ms, tells the
// compositor's idle detection that the user is active, through the
// simulate_user_activity request of org_kde_kwin_idle. Exit status 2 when
// the compositor offers no such thing.
// Usage: kde_idle_poke <seconds>
#include <wayland/kde-idle-client.h>

#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

struct Globals {
  wl_seat* seat = nullptr;
  org_kde_kwin_idle* idle = nullptr;
};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
  auto* found = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && found->seat == nullptr) {
    found->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
    found->idle = static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
  }
}
void globalRemove(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener kRegistry{global, globalRemove};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kde_idle_poke <seconds>\n");
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "kde_idle_poke: no compositor\n");
    return 1;
  }
  Globals found;
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &found);
  wl_display_roundtrip(display);
  if (found.seat == nullptr || found.idle == nullptr) {
    std::fprintf(stderr, "kde_idle_poke: no org_kde_kwin_idle\n");
    return 2;
  }
  org_kde_kwin_idle_timeout* timeout = org_kde_kwin_idle_get_idle_timeout(found.idle, found.seat, 1000);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
  while (std::chrono::steady_clock::now() < end) {
    org_kde_kwin_idle_timeout_simulate_user_activity(timeout);
    if (wl_display_flush(display) < 0) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  org_kde_kwin_idle_timeout_release(timeout);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
