#include "core/desktop/system_resume_detector.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"

#include <utility>

namespace corvantix {

SystemResumeDetector::SystemResumeDetector(std::function<QCoro::Task<>()> resumed, const Clock& clock,
                                           Scheduler& scheduler)
    : resumed_(std::move(resumed)), clock_(clock), scheduler_(scheduler) {}

void SystemResumeDetector::start() {
  if (timer_) return;
  last_ = clock_.sinceBoot();
  timer_ = scheduler_.periodic(kTick, [this] { tick(); });
}

void SystemResumeDetector::tick() {
  const std::chrono::nanoseconds now = clock_.sinceBoot();
  const qint64 gapMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_).count();
  last_ = now;
  // The first tick has no earlier tick to be late against.
  const bool firstTick = !std::exchange(ticked_, true);
  if (firstTick || reporting_ || gapMs < std::chrono::duration_cast<std::chrono::milliseconds>(kGap).count()) return;
  qCInfo(lcWindow).nospace() << "the process was suspended for about " << gapMs / 1000
                             << " s: bringing the window forward";
  runDetached(report(), lcWindow(), QStringLiteral("surface after resume"));
}

QCoro::Task<> SystemResumeDetector::report() {
  const std::shared_ptr<bool> alive = alive_;
  reporting_ = true;
  try {
    co_await resumed_();
  } catch (const std::exception& e) {
    qCWarning(lcWindow).noquote() << "bringing the window forward after resume failed:" << e.what();
  }
  if (*alive) reporting_ = false;
}

}  // namespace corvantix
