#pragma once

#include "core/desktop/permission_gateway.h"
#include "core/time/clock.h"
#include "core/time/scheduler.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvantix {

// The tracker's check of itself: once a minute while the day is clocked
// in, a look at what the program itself saw, and from the last looks the
// problems a user would want to hear of (a sensor gone silent, no
// screenshot, activity that does not leave or cannot be saved, a service
// out of reach).

// One minute's look.
struct HealthLook {
  QDateTime at;
  bool running = false;               // the session ran (not paused)
  std::optional<qint64> idleSeconds;  // the desktop's idle time; none: unknown
  // Keys and clicks counted since the look before; none where this desktop
  // counts none (already said on the Permissions tab).
  std::optional<qint64> inputs;
  // An application in front was read; true where this desktop names none.
  bool windowSeen = false;
  // A screenshot was stored since the look before; true where this desktop
  // cannot read the whole screen.
  bool screenshotStored = false;
  std::optional<QDateTime> oldestWaiting;  // the end of the oldest batch waiting to be sent
  bool reachable = true;                   // the service answered lately
  bool diskRefusing = false;               // records the disk refused are held in memory
};

enum class HealthProblem { inputSilent, noWindow, noScreenshot, sendingStuck, diskRefusing, serviceUnreachable };

struct HealthFinding {
  HealthProblem problem = HealthProblem::inputSilent;
  // What is wrong and what to do, in one sentence.
  QString sentence;
  friend bool operator==(const HealthFinding&, const HealthFinding&) = default;
};

// Looks kept: enough for the longest rule.
inline constexpr std::size_t kHealthLooksKept = 15;

// The problems the last looks show, oldest look first, one a minute.
std::vector<HealthFinding> healthFindings(const std::deque<HealthLook>& looks);

// Where a look's figures come from.
struct HealthSources {
  std::function<bool()> clockedIn;  // the attendance day runs (a break included)
  std::function<bool()> running;
  // What this desktop's sensors see; a figure it cannot give wholly (said
  // on the Permissions tab already) is not judged. None: not known.
  std::function<QCoro::Task<std::optional<DesktopCapabilities>>()> desktop;
  std::function<QCoro::Task<std::optional<qint64>>()> idleSeconds;
  std::function<QCoro::Task<qint64>()> inputTotal;           // keys and clicks counted so far
  std::function<QCoro::Task<bool>()> windowSeen;             // an application in front is read now
  std::function<std::optional<QDateTime>()> lastScreenshot;  // the last one stored
  // The end of the oldest batch waiting to be sent (refused ones aside).
  std::function<QCoro::Task<std::optional<QDateTime>>()> oldestWaiting;
  std::function<bool()> reachable;
  std::function<bool()> diskRefusing;  // records the disk refused are held in memory
};

class ActiveWindowTracker;
class ScreenshotMetricsOrchestrator;
class TimelineSyncEngine;
class TrackingOrchestrator;

// The readings the tracking engine gives itself: the session, idle time,
// keys and clicks, the window in front, the last screenshot and the minutes
// the disk refused. The caller adds the day, the desktop's sensors, the
// queue and the service.
HealthSources engineHealthSources(TrackingOrchestrator& engine, TimelineSyncEngine& timeline,
                                  ActiveWindowTracker& window, const ScreenshotMetricsOrchestrator& screenshots);

// Looks once a minute while clocked in, keeps the findings, says each new
// problem once in the log and when it clears. A reading that fails counts
// as nothing seen.
class TrackerHealthMonitor : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::minutes kPeriod{1};

  TrackerHealthMonitor(HealthSources sources, const Clock& clock, Scheduler& scheduler, QObject* parent = nullptr);
  ~TrackerHealthMonitor() override;
  void start();
  [[nodiscard]] const std::vector<HealthFinding>& findings() const { return findings_; }
  // The findings' sentences, as the tray and the Permissions tab say them.
  [[nodiscard]] QStringList sentences() const;
  // One look now (the minute's timer calls it).
  QCoro::Task<> look();

 signals:
  void findingsChanged();

 private:
  HealthSources sources_;
  const Clock& clock_;
  Scheduler& scheduler_;
  TimerPtr timer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool looking_ = false;
  std::optional<qint64> lastTotal_;
  std::optional<QDateTime> lastScreenshot_;
  std::deque<HealthLook> looks_;
  std::vector<HealthFinding> findings_;
};

}  // namespace corvantix
