#pragma once

#include "core/time/clock.h"
#include "core/time/scheduler.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvantix {

// The tracker's check of itself: once a minute while the day is clocked
// in, a look at what the program itself saw, and from the last looks the
// problems a user would want to hear of (a sensor gone silent, activity
// that does not leave, a service out of reach).

// One minute's look.
struct HealthLook {
  QDateTime at;
  bool running = false;               // the session ran (not paused)
  std::optional<qint64> idleSeconds;  // the desktop's idle time; none: unknown
  // Keys and clicks counted since the look before; none where this desktop
  // counts none (already said on the Permissions tab).
  std::optional<qint64> inputs;
  bool windowSeen = false;                 // an application in front was read
  std::optional<QDateTime> oldestWaiting;  // the end of the oldest batch waiting to be sent
  bool reachable = true;                   // the service answered lately
};

enum class HealthProblem { inputSilent, noWindow, sendingStuck, serviceUnreachable };

struct HealthFinding {
  HealthProblem problem = HealthProblem::inputSilent;
  // What is wrong and what to do, in one sentence.
  QString sentence;
  friend bool operator==(const HealthFinding&, const HealthFinding&) = default;
};

// Looks kept: enough for the longest rule.
inline constexpr std::size_t kHealthLooksKept = 10;

// The problems the last looks show, oldest look first, one a minute.
std::vector<HealthFinding> healthFindings(const std::deque<HealthLook>& looks);

// Where a look's figures come from.
struct HealthSources {
  std::function<bool()> clockedIn;  // the attendance day runs (a break included)
  std::function<bool()> running;
  std::function<QCoro::Task<std::optional<qint64>>()> idleSeconds;
  // Keys and clicks counted so far (any origin); none where this desktop
  // counts none.
  std::function<QCoro::Task<std::optional<qint64>>()> inputTotal;
  std::function<QCoro::Task<bool>()> windowSeen;
  // The end of the oldest batch waiting to be sent (refused ones aside).
  std::function<QCoro::Task<std::optional<QDateTime>>()> oldestWaiting;
  std::function<bool()> reachable;
};

// Looks once a minute while clocked in, keeps the findings, says each new
// problem once in the log and when it clears. Looks that fail are skipped.
class TrackerHealthMonitor : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::minutes kPeriod{1};

  TrackerHealthMonitor(HealthSources sources, const Clock& clock, Scheduler& scheduler, QObject* parent = nullptr);
  ~TrackerHealthMonitor() override;
  void start();
  [[nodiscard]] const std::vector<HealthFinding>& findings() const { return findings_; }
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
  std::deque<HealthLook> looks_;
  std::vector<HealthFinding> findings_;
};

}  // namespace corvantix
