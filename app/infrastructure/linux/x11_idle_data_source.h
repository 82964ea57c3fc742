#pragma once

#include "domain/repositories/activity_tracker_repository.h"

#include <memory>

namespace corvantix {

// Seconds since the last input, read straight from the X server's
// screensaver extension on a private connection (no channel round trip).
// Without a display or the extension, the reading is an error of the call.
class X11SystemIdleDataSource final : public SystemIdleDataSource {
 public:
  X11SystemIdleDataSource();
  ~X11SystemIdleDataSource() override;
  QCoro::Task<double> getIdleSeconds() override;

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace corvantix
