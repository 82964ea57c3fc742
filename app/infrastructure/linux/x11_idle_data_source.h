#pragma once

#include "domain/repositories/activity_tracker_repository.h"

#include <QElapsedTimer>

#include <chrono>
#include <memory>

namespace corvantix {

// Seconds since the last input, read straight from the X server's
// screensaver extension on a private connection (no channel round trip).
// Without a display or the extension, the reading is an error of the call.
// A reading asked for within `reuseFor` of the last one is answered with it:
// the program's once-a-second readers, woken together, then cost the X
// server one round trip instead of one each.
class X11SystemIdleDataSource final : public SystemIdleDataSource {
 public:
  explicit X11SystemIdleDataSource(std::chrono::milliseconds reuseFor = std::chrono::milliseconds(0));
  ~X11SystemIdleDataSource() override;
  QCoro::Task<double> getIdleSeconds() override;

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
  std::chrono::milliseconds reuseFor_;
  QElapsedTimer lastRead_;
  double lastSeconds_ = 0;
};

}  // namespace corvantix
