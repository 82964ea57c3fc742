#include "infrastructure/linux/x11_idle_data_source.h"

#include "core/errors/exceptions.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace corvantix {

struct X11SystemIdleDataSource::Connection {
  xcb_connection_t* xcb = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;
  ~Connection() {
    if (xcb != nullptr) xcb_disconnect(xcb);
  }
};

X11SystemIdleDataSource::X11SystemIdleDataSource(std::chrono::milliseconds reuseFor) : reuseFor_(reuseFor) {}
X11SystemIdleDataSource::~X11SystemIdleDataSource() = default;

QCoro::Task<double> X11SystemIdleDataSource::getIdleSeconds() {
  if (lastRead_.isValid() && lastRead_.elapsed() < reuseFor_.count()) co_return lastSeconds_;  // trivially copied
  if (!connection_ || xcb_connection_has_error(connection_->xcb) != 0) {
    // (Re)connect lazily: the display may come back after an error.
    connection_ = std::make_unique<Connection>();
    int screen = 0;
    connection_->xcb = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection_->xcb) != 0) {
      connection_.reset();
      throw PlatformException(QStringLiteral("no-display"), QStringLiteral("no X display for idle time"));
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_->xcb));
    for (int i = 0; i < screen && it.rem > 0; ++i) xcb_screen_next(&it);
    connection_->root = it.rem > 0 ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
  }
  xcb_screensaver_query_info_reply_t* reply = xcb_screensaver_query_info_reply(
      connection_->xcb, xcb_screensaver_query_info(connection_->xcb, connection_->root), nullptr);
  if (reply == nullptr) throw PlatformException(QStringLiteral("no-idle"), QStringLiteral("idle time unavailable"));
  lastSeconds_ = reply->ms_since_user_input / 1000.0;
  std::free(reply);
  lastRead_.start();
  co_return lastSeconds_;  // trivially copied
}

}  // namespace corvantix
