#include "domain/services/attendance_tracking_bridge.h"

#include <algorithm>

namespace corvantix {

AttendanceTrackingBridge::AttendanceTrackingBridge(TrackingOrchestrator& orchestrator, TaskRepository& tasks,
                                                   AttendanceWorkState& sessionStore, TaskTimerEngine& timer)
    : orchestrator_(orchestrator), tasks_(tasks), sessionStore_(sessionStore), timer_(timer) {}

QCoro::Task<> AttendanceTrackingBridge::sync(std::optional<AttendanceStatus> status) {
  if (status == AttendanceStatus::working) {
    co_await startOrResume();
  } else if (status == AttendanceStatus::inBreak) {
    co_await pauseForBreak();
  } else {
    co_await stop(status == AttendanceStatus::clockedOut);
  }
}

QCoro::Task<> AttendanceTrackingBridge::startOrResume() {
  sessionStore_.setWorking(true);
  const QString task = co_await defaultTaskId();
  const auto& session = orchestrator_.currentSession();
  if (!session) {
    co_await orchestrator_.startSession(task);
  } else if (session->status == SessionStatus::paused) {
    co_await orchestrator_.resumeSession();  // the session keeps its own task
  }
}

QCoro::Task<> AttendanceTrackingBridge::pauseForBreak() {
  sessionStore_.setWorking(false);
  const auto& session = orchestrator_.currentSession();
  if (session && session->status == SessionStatus::running) co_await orchestrator_.pauseSession();
}

QCoro::Task<> AttendanceTrackingBridge::stop(bool isClockOut) {
  sessionStore_.setWorking(false);
  if (orchestrator_.currentSession()) {
    co_await orchestrator_.stopSession(isClockOut);
    co_await timer_.refreshTodayTotal();
  }
  sessionStore_.resetForClockOut();
}

QCoro::Task<QString> AttendanceTrackingBridge::defaultTaskId() {
  const auto titledWork = [](const TaskEntity& t) { return t.title == QLatin1String(kDefaultTaskTitle); };
  std::vector<TaskEntity> tasks = co_await tasks_.getTasks();
  if (cachedTaskId_ &&
      std::any_of(tasks.begin(), tasks.end(), [this](const TaskEntity& t) { return t.id == *cachedTaskId_; })) {
    // A copy: QCoro's co_return of a non-const lvalue moves from it, which
    // would empty the cache.
    co_return QString(*cachedTaskId_);
  }
  auto work = std::find_if(tasks.begin(), tasks.end(), titledWork);
  if (work == tasks.end()) {
    co_await tasks_.createTask(QString::fromLatin1(kDefaultTaskTitle));
    tasks = co_await tasks_.getTasks();
    work = std::find_if(tasks.begin(), tasks.end(), titledWork);
    if (work == tasks.end()) work = tasks.begin();
  }
  if (work == tasks.end()) throw std::runtime_error("no task to track attendance on");
  cachedTaskId_ = work->id;
  co_return work->id;
}

}  // namespace corvantix
