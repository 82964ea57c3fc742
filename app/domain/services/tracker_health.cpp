#include "domain/services/tracker_health.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "domain/services/tracking_orchestrator.h"

#include <algorithm>

namespace corvantix {
namespace {

constexpr std::size_t kSensorMinutes = 5;
// Screenshots are due 3 to 6 minutes apart.
constexpr std::size_t kScreenshotMinutes = 15;
constexpr std::size_t kUnreachableMinutes = 10;
constexpr qint64 kWaitingLimitSeconds = 10 * 60;
// At the computer in a minute: input within its last minute.
constexpr qint64 kActiveIdleSeconds = 60;

// The last `n` looks, all of a running session in which the user was at the
// computer in most minutes (by the desktop's idle time).
bool workedThrough(const std::deque<HealthLook>& looks, std::size_t n) {
  if (looks.size() < n) return false;
  std::size_t present = 0;
  for (auto it = looks.end() - static_cast<std::ptrdiff_t>(n); it != looks.end(); ++it) {
    if (!it->running) return false;
    if (it->idleSeconds && *it->idleSeconds < kActiveIdleSeconds) ++present;
  }
  return present * 2 > n;
}

QCoro::Task<std::optional<qint64>> idleSecondsOf(TrackingOrchestrator* engine) {
  const std::optional<std::chrono::milliseconds> idle = co_await engine->getSystemIdleDuration();
  std::optional<qint64> seconds;
  if (idle) seconds = std::chrono::duration_cast<std::chrono::seconds>(*idle).count();
  co_return seconds;
}

QCoro::Task<qint64> inputTotalOf(TrackingOrchestrator* engine) {
  const InputEventCounts counts = co_await engine->getInputEventCounts();
  co_return counts.keyboard + counts.mouse;
}

QCoro::Task<bool> windowSeenBy(ActiveWindowTracker* tracker) {
  const std::optional<ForegroundWindowInfo> window = co_await tracker->pollNow();
  co_return window.has_value();
}

// One reading of the check; none when it fails (logged, not shouted: the
// finding it leads to is what the user hears of).
template <typename T>
QCoro::Task<std::optional<T>> reading(std::function<QCoro::Task<T>()> source) {
  std::optional<T> value;
  try {
    value = co_await source();
  } catch (const std::exception& e) {
    qCDebug(lcTracking) << "the tracker's own check could not read:" << e.what();
  }
  co_return value;
}

}  // namespace

HealthSources engineHealthSources(TrackingOrchestrator& engine, TimelineSyncEngine& timeline,
                                  ActiveWindowTracker& window, const ScreenshotMetricsOrchestrator& screenshots) {
  HealthSources sources;
  sources.running = [&engine] {
    const std::optional<TrackingSession>& session = engine.currentSession();
    return session && session->status == SessionStatus::running;
  };
  sources.idleSeconds = [&engine] { return idleSecondsOf(&engine); };
  sources.inputTotal = [&engine] { return inputTotalOf(&engine); };
  sources.windowSeen = [&window] { return windowSeenBy(&window); };
  sources.lastScreenshot = [&screenshots] { return screenshots.lastCapture(); };
  sources.diskRefusing = [&timeline] { return timeline.minutesNotSaved() > 0; };
  return sources;
}

std::vector<HealthFinding> healthFindings(const std::deque<HealthLook>& looks) {
  std::vector<HealthFinding> found;
  if (looks.empty()) return found;
  const auto lastN = [&](std::size_t n) {
    return std::vector<HealthLook>(looks.end() - static_cast<std::ptrdiff_t>(std::min(n, looks.size())), looks.end());
  };
  if (workedThrough(looks, kSensorMinutes)) {
    const std::vector<HealthLook> recent = lastN(kSensorMinutes);
    const bool counted =
        std::all_of(recent.begin(), recent.end(), [](const HealthLook& l) { return l.inputs.has_value(); });
    qint64 inputs = 0;
    for (const HealthLook& l : recent) inputs += l.inputs.value_or(0);
    if (counted && inputs == 0) {
      found.push_back({HealthProblem::inputSilent,
                       QStringLiteral("No key or click has been counted for 5 minutes while you were at the computer: "
                                      "restart Corvantix Tracker, and if this stays, check the Permissions tab.")});
    }
    if (std::none_of(recent.begin(), recent.end(), [](const HealthLook& l) { return l.windowSeen; })) {
      found.push_back({HealthProblem::noWindow,
                       QStringLiteral("No application in front has been read for 5 minutes, so the applications you "
                                      "use are not recorded: check the Permissions tab.")});
    }
  }
  if (looks.size() >= kScreenshotMinutes) {
    const std::vector<HealthLook> recent = lastN(kScreenshotMinutes);
    if (std::all_of(recent.begin(), recent.end(), [](const HealthLook& l) { return l.running; }) &&
        std::none_of(recent.begin(), recent.end(), [](const HealthLook& l) { return l.screenshotStored; })) {
      found.push_back({HealthProblem::noScreenshot,
                       QStringLiteral("No screenshot has been stored for 15 minutes of tracked time: check the "
                                      "Permissions tab, and restart Corvantix Tracker if this stays.")});
    }
  }
  const HealthLook& last = looks.back();
  if (last.reachable && last.oldestWaiting && last.oldestWaiting->secsTo(last.at) > kWaitingLimitSeconds) {
    found.push_back({HealthProblem::sendingStuck,
                     QStringLiteral("Activity has waited more than 10 minutes to be sent although the service "
                                    "answers; it is kept on this computer. If this stays, sign out and in again.")});
  }
  if (last.diskRefusing) {
    found.push_back({HealthProblem::diskRefusing,
                     QStringLiteral("Your activity cannot be saved on this computer (the disk may be full or "
                                    "failing) and is held in memory until it can: free some disk space soon.")});
  }
  if (looks.size() >= kUnreachableMinutes) {
    const std::vector<HealthLook> recent = lastN(kUnreachableMinutes);
    if (std::none_of(recent.begin(), recent.end(), [](const HealthLook& l) { return l.reachable; })) {
      found.push_back({HealthProblem::serviceUnreachable,
                       QStringLiteral("The service has not been reachable for 10 minutes: your activity is kept on "
                                      "this computer and sent once it is; check your connection.")});
    }
  }
  return found;
}

TrackerHealthMonitor::TrackerHealthMonitor(HealthSources sources, const Clock& clock, Scheduler& scheduler,
                                           QObject* parent)
    : QObject(parent), sources_(std::move(sources)), clock_(clock), scheduler_(scheduler) {}

TrackerHealthMonitor::~TrackerHealthMonitor() { *alive_ = false; }

void TrackerHealthMonitor::start() {
  timer_ = scheduler_.periodic(
      kPeriod, [this] { runDetached(look(), lcTracking(), QStringLiteral("the tracker's own check")); });
}

QStringList TrackerHealthMonitor::sentences() const {
  QStringList said;
  for (const HealthFinding& finding : findings_) said << finding.sentence;
  return said;
}

QCoro::Task<> TrackerHealthMonitor::look() {
  if (looking_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  std::vector<HealthFinding> next;
  if (!sources_.clockedIn()) {
    // Off the clock nothing is looked at, and nothing stays wrong.
    looks_.clear();
    lastTotal_.reset();
    lastScreenshot_.reset();
  } else {
    looking_ = true;
    HealthLook l;
    l.at = clock_.now();
    l.running = sources_.running();
    l.reachable = sources_.reachable();
    l.diskRefusing = sources_.diskRefusing();
    const std::optional<QDateTime> screenshot = sources_.lastScreenshot();
    // A reading that fails counts as nothing seen: a sensor that throws is
    // as silent as one that counts nothing. The monitor may go while a
    // reading is awaited: nothing of it is touched after that.
    const std::optional<std::optional<DesktopCapabilities>> desktop = co_await reading(sources_.desktop);
    if (!*alive) co_return;
    const auto judged = [&](Coverage DesktopCapabilities::*sensor) {
      return !desktop || !*desktop || (**desktop).*sensor == Coverage::Whole;
    };
    const std::optional<std::optional<qint64>> idle = co_await reading(sources_.idleSeconds);
    if (!*alive) co_return;
    if (idle) l.idleSeconds = *idle;
    if (judged(&DesktopCapabilities::inputCounting)) {
      const std::optional<qint64> total = co_await reading(sources_.inputTotal);
      if (!*alive) co_return;
      // Counted since the look before; a counter started afresh meanwhile
      // counted all it has since then.
      if (total && lastTotal_) l.inputs = *total >= *lastTotal_ ? *total - *lastTotal_ : *total;
      if (!total && lastTotal_) l.inputs = 0;
      if (total) lastTotal_ = total;
    }
    l.windowSeen = true;
    if (judged(&DesktopCapabilities::activeWindow)) {
      const std::optional<bool> seen = co_await reading(sources_.windowSeen);
      if (!*alive) co_return;
      l.windowSeen = seen.value_or(false);
    }
    l.screenshotStored = !judged(&DesktopCapabilities::screenCapture) || (screenshot && screenshot != lastScreenshot_);
    const std::optional<std::optional<QDateTime>> oldest = co_await reading(sources_.oldestWaiting);
    if (!*alive) co_return;
    if (oldest) l.oldestWaiting = *oldest;
    looking_ = false;
    lastScreenshot_ = screenshot;
    looks_.push_back(l);
    while (looks_.size() > kHealthLooksKept) looks_.pop_front();
    next = healthFindings(looks_);
  }
  if (next == findings_) co_return;
  for (const HealthFinding& f : next) {
    if (std::find(findings_.begin(), findings_.end(), f) == findings_.end()) {
      qCWarning(lcTracking).noquote() << "the tracker's own check:" << f.sentence;
    }
  }
  for (const HealthFinding& f : findings_) {
    if (std::find(next.begin(), next.end(), f) == next.end()) {
      qCInfo(lcTracking).noquote() << "the tracker's own check passes again:" << f.sentence;
    }
  }
  findings_ = std::move(next);
  emit findingsChanged();
}

}  // namespace corvantix
