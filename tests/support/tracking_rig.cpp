#include "tracking_rig.h"

#include "task_runner.h"

#include <QCoreApplication>

namespace corvantix::testing {

TrackingRig::TrackingRig(QDateTime start, std::optional<QString> appFolder)
    : clock(std::move(start)),
      db(QStringLiteral("1"), std::move(appFolder)),
      eventLogger(sessionEventDao, defaultUuidGenerator(), clock,
                  [this](SessionEventType type, const QDateTime& at) { stateBuffer.add(type, at); }),
      monotonicClock(desktop.monotonicSeconds()),
      timer(timeLogs, clock),
      timeline(TimelineSyncDependencies{desktop.probe(), desktop.windowTracker(), appUsageDao, timelineMinuteDao,
                                        monotonicClock, desktop.microphone(), desktop.screenCapture(),
                                        desktop.inputCounter(), accumulator, RecordingDetector("corvantix-tracker"),
                                        MeetingDetector(), desktop.systemIdleSeconds(), clock, clock,
                                        defaultUuidGenerator()}),
      batches(ActivityBatchDependencies{
          [this]() -> ActivityBatchUploadService& { return uploads; }, desktop.inputCounter(),
          [this]() -> AttendanceClockInGuard& { return guard; }, accumulator, stateBuffer,
          [this] { return orchestrator.trackedActiveSeconds(); }, [this] { return orchestrator.trackedIdleSeconds(); },
          [this] { return orchestrator.trackedMeetingSeconds(); },
          [this](QDateTime from, QDateTime to) { return appUsageDao.getSummariesBetween(from, to); },
          [this] { return timeline.flushOpenAppSegment(); }, clock}),
      orchestrator(TrackingOrchestratorDependencies{timer, timeline, desktop.inputCounter(), eventLogger, screenshots,
                                                    batches, desktop.makeIdleSensor(), desktop.makePowerMonitor(),
                                                    clock, clock}) {}

void TrackingRig::run(std::chrono::seconds duration, const std::function<void()>& eachSecond) {
  // The user acts in the middle of each second, as a person typing along
  // would: the tick at the end of the second then sees input 0.5 s old.
  for (qint64 i = 0; i < duration.count(); ++i) {
    clock.advance(std::chrono::milliseconds(500));
    if (eachSecond) eachSecond();
    clock.advance(std::chrono::milliseconds(500));
  }
}

}  // namespace corvantix::testing
