#pragma once

#include "core/time/clock.h"
#include "core/time/scheduler.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace corvantix {

// Notices that the computer woke up: a two-second timer that fires twenty
// seconds or more late, by the clock that counts sleep, means the process
// was suspended, normally by system sleep. Not the wall clock, which an NTP
// step or the user moves without any sleep, nor the monotonic one, which
// stands still while the system sleeps.
class SystemResumeDetector {
 public:
  static constexpr std::chrono::seconds kTick{2};
  static constexpr std::chrono::seconds kGap{20};

  SystemResumeDetector(std::function<QCoro::Task<>()> resumed, const Clock& clock, Scheduler& scheduler);
  ~SystemResumeDetector() { *alive_ = false; }
  SystemResumeDetector(const SystemResumeDetector&) = delete;
  SystemResumeDetector& operator=(const SystemResumeDetector&) = delete;
  // Only the first call acts.
  void start();

 private:
  void tick();
  QCoro::Task<> report();

  std::function<QCoro::Task<>()> resumed_;
  const Clock& clock_;
  Scheduler& scheduler_;
  TimerPtr timer_;
  std::chrono::nanoseconds last_{0};
  bool ticked_ = false;
  bool reporting_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvantix
