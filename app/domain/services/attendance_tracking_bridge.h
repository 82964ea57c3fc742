#pragma once

#include "domain/entities/attendance_home_model.h"
#include "domain/repositories/attendance_work_state.h"
#include "domain/repositories/task_repository.h"
#include "domain/services/task_timer_engine.h"
#include "domain/services/tracking_orchestrator.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace corvantix {

// Tracking follows attendance: after every load of the attendance day the
// reported status starts or resumes, pauses or stops the session, which is
// booked to the task "Work".
class AttendanceTrackingBridge {
 public:
  static constexpr const char* kDefaultTaskTitle = "Work";

  AttendanceTrackingBridge(TrackingOrchestrator& orchestrator, TaskRepository& tasks, AttendanceWorkState& sessionStore,
                           TaskTimerEngine& timer);

  QCoro::Task<> sync(std::optional<AttendanceStatus> status);

 private:
  QCoro::Task<> startOrResume();
  QCoro::Task<> pauseForBreak();
  QCoro::Task<> stop(bool isClockOut);
  QCoro::Task<QString> defaultTaskId();

  TrackingOrchestrator& orchestrator_;
  TaskRepository& tasks_;
  AttendanceWorkState& sessionStore_;
  TaskTimerEngine& timer_;
  std::optional<QString> cachedTaskId_;
};

}  // namespace corvantix
