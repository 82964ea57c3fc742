#pragma once

#include "core/desktop/window_manager_service.h"
#include "data/datasources/platform/platform_channel.h"

namespace corvantix {

// The window services' stacking and activation, asked of the host.
class ChannelDesktopForeground final : public DesktopForeground {
 public:
  explicit ChannelDesktopForeground(PlatformChannel& channel) : channel_(channel) {}
  QCoro::Task<> setAboveSystemBars(bool on) override;
  QCoro::Task<> activate() override;

 private:
  PlatformChannel& channel_;
};

}  // namespace corvantix
