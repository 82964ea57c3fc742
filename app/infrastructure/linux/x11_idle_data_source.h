#pragma once

#include "domain/repositories/activity_tracker_repository.h"

#include <QElapsedTimer>

#include <chrono>
#include <memory>

namespace corvantix {

// Seconds since the last input, from the X server on a private connection
// (no channel round trip). Without a display or the screensaver extension,
// the reading is an error of the call.
//
// Where the server keeps an idle-time counter (the SYNC extension's
// IDLETIME), it is watched with one alarm instead of asked each second: the
// server sends an event when the user has been idle a second, and another
// when input comes back. Those events wait on the connection until the next
// reading takes them, so a second without a change costs the server nothing
// and wakes nobody: a reading without a new event is "under a second" while
// the user is active, and the time since the idle stretch began otherwise
// (asked once, when the stretch is first seen). Without the counter, each
// reading asks; a reading asked for within `reuseFor` of the last one is
// then answered with it, so readers woken together cost one round trip.
class X11SystemIdleDataSource final : public SystemIdleDataSource {
 public:
  // How a reading is had where the server could tell by alarm: the alarm,
  // or asking each time as on a server without the counter.
  enum class Watch { alarm, ask };

  explicit X11SystemIdleDataSource(std::chrono::milliseconds reuseFor = std::chrono::milliseconds(0),
                                   Watch watch = Watch::alarm);
  ~X11SystemIdleDataSource() override;
  QCoro::Task<double> getIdleSeconds() override;

  // Whether readings come from the server's alarm (after the first one).
  [[nodiscard]] bool watchesAlarm() const;

 private:
  struct Connection;
  void connect();
  double askServer();
  double fromAlarm();
  void arm(bool forIdle);

  std::unique_ptr<Connection> connection_;
  std::chrono::milliseconds reuseFor_;
  Watch watch_;
  QElapsedTimer lastRead_;
  double lastSeconds_ = 0;
  // With the alarm: whether the user is idle now, and since when (the
  // server's idle time when first seen, and our clock then).
  bool idle_ = false;
  double idleAtSight_ = 0;
  QElapsedTimer idleSeen_;
};

}  // namespace corvantix
