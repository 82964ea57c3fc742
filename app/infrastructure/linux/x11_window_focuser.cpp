#include "infrastructure/linux/x11_window_focuser.h"

#include "core/logging/log.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace corvantix {
namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// Reads a 32-bit-format property as a list of longs (Xlib's representation).
std::vector<unsigned long> readCardinals(Display* display, Window window, Atom property, Atom type) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType, &actualFormat, &count,
                         &bytesAfter, &data) == Success &&
      data != nullptr && actualFormat == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

std::vector<Window> candidateWindows(Display* display, Window root) {
  const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
  std::vector<Window> windows;
  for (unsigned long w : readCardinals(display, root, clientList, XA_WINDOW)) windows.push_back(w);
  if (!windows.empty()) return windows;
  // No window manager list: fall back to the root's children.
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &n) != 0 && children != nullptr) {
    windows.assign(children, children + n);
    XFree(children);
  }
  return windows;
}

}  // namespace

void X11WindowFocuser::focusWindowOfProcess(qint64 pid) {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return;
  Display* d = display.get();
  const Window root = DefaultRootWindow(d);
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);

  for (Window window : candidateWindows(d, root)) {
    const auto pids = readCardinals(d, window, pidAtom, XA_CARDINAL);
    if (pids.empty() || static_cast<qint64>(pids.front()) != pid) continue;

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.serial = 0;
    event.xclient.send_event = True;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // request from a pager-like tool: honoured without a user timestamp
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XRaiseWindow(d, window);
    XFlush(d);
    qCInfo(lcStartup) << "asked the window manager to activate the running instance, pid" << pid;
    return;
  }
  qCInfo(lcStartup) << "no window of the running instance found, pid" << pid;
}

}  // namespace corvantix
