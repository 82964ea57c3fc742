#include "data/datasources/platform/channel_desktop_foreground.h"

namespace corvantix {

QCoro::Task<> ChannelDesktopForeground::setAboveSystemBars(bool on) { co_await channel_.setOverlayWindowLevel(on); }
QCoro::Task<> ChannelDesktopForeground::activate() { co_await channel_.activateApp(); }

}  // namespace corvantix
