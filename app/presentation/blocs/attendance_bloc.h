#pragma once

#include <QtQml/qqmlregistration.h>

#include "core/state/bloc.h"
#include "core/time/clock.h"
#include "core/time/scheduler.h"
#include "data/datasources/remote/attendance_api_client.h"
#include "data/datasources/remote/attendance_auth_storage.h"
#include "data/datasources/remote/desktop_tracking_session_store.h"
#include "domain/entities/attendance_home_model.h"
#include "domain/repositories/attendance_repository.h"
#include "domain/repositories/remote_activity_repository.h"
#include "domain/services/attendance_clock_in_guard.h"
#include "domain/services/attendance_tracking_bridge.h"
#include "domain/services/tracking_collaborators.h"

#include <chrono>
#include <optional>
#include <vector>

namespace corvantix {

class TrackingOrchestrator;

enum class AttendanceDialogType {
  none,
  clockOutConfirm,
  clockOutReason,
  jobNotQualified,
  selectSite,
  selectProfession
};

enum class ClockOutReasonType {
  forgetToClockOut,
  workingOverTime,
  approvedEarlyLeave,
  managerRequest,
  technicalIssue,
  medicalSick,
  emergency,
  other
};
// The text sent for a reason; `other` sends the user's own text.
QString clockOutReasonText(ClockOutReasonType type);

struct AttendanceState {
  Q_GADGET
  QML_VALUE_TYPE(attendanceState)
  Q_PROPERTY(bool isLoading MEMBER isLoading)
  Q_PROPERTY(bool isClockInLoading MEMBER isClockInLoading)
  Q_PROPERTY(bool isClockOutLoading MEMBER isClockOutLoading)
  Q_PROPERTY(bool isBreakLoading MEMBER isBreakLoading)
  Q_PROPERTY(bool isStartUnscheduledShiftLoading MEMBER isStartUnscheduledShiftLoading)
  Q_PROPERTY(qint64 workSeconds READ workSeconds)
  Q_PROPERTY(qint64 displayBreakSeconds READ displayBreakSeconds)
  Q_PROPERTY(QString errorMessage READ errorText)
  Q_PROPERTY(bool isConnectivityError MEMBER isConnectivityError)

 public:
  using Duration = std::chrono::seconds;

  bool isLoading = false;
  bool isClockInLoading = false;
  bool isClockOutLoading = false;
  bool isBreakLoading = false;
  bool isStartUnscheduledShiftLoading = false;
  std::optional<AttendanceHomeModel> model;
  Duration workTime{0};
  Duration breakTime{0};
  Duration totalBreakTime{0};
  std::vector<SelectBoxItemModel> sites;
  std::vector<SelectBoxItemModel> professions;
  std::optional<qint64> selectedSiteId;
  std::optional<qint64> selectedProfessionId;
  AttendanceDialogType dialog = AttendanceDialogType::none;
  bool pendingJobConfirmUnscheduled = false;
  std::optional<QString> errorMessage;
  bool isConnectivityError = false;
  std::optional<QString> userDisplayName;
  std::optional<QString> userImageUrl;
  std::optional<qint64> userId;

  friend bool operator==(const AttendanceState&, const AttendanceState&) = default;

  // The attendance record's status, none without one.
  [[nodiscard]] std::optional<AttendanceStatus> status() const;
  [[nodiscard]] Duration displayBreakTime() const;
  [[nodiscard]] qint64 workSeconds() const { return workTime.count(); }
  [[nodiscard]] qint64 displayBreakSeconds() const { return displayBreakTime().count(); }
  [[nodiscard]] QString errorText() const { return errorMessage.value_or(QString()); }
  // The error as the user reads it: a lost connection in plain words.
  [[nodiscard]] QString errorMessageForUser() const;
  void clearLoading() {
    isLoading = isClockInLoading = isClockOutLoading = isBreakLoading = isStartUnscheduledShiftLoading = false;
  }
  AttendanceState& clearError() {
    errorMessage.reset();
    isConnectivityError = false;
    return *this;
  }
};

struct AttendanceStarted {};
struct AttendanceReset {};
struct AttendanceTick {};
struct AttendanceRefreshRequested {};
struct AttendanceClockInRequested {
  bool confirm = false;
  bool isUnscheduled = false;
};
struct AttendanceClockOutDialogRequested {};
struct AttendanceClockOutConfirmed {
  std::optional<QString> reason;
  std::optional<QString> clockOutTime;
  friend bool operator==(const AttendanceClockOutConfirmed&, const AttendanceClockOutConfirmed&) = default;
};
struct AttendanceBreakRequested {};
struct AttendanceUnscheduledShiftRequested {};
struct AttendanceSiteSelected {
  qint64 siteId = 0;
  friend bool operator==(const AttendanceSiteSelected&, const AttendanceSiteSelected&) = default;
};
struct AttendanceProfessionSelected {
  qint64 professionId = 0;
  friend bool operator==(const AttendanceProfessionSelected&, const AttendanceProfessionSelected&) = default;
};
struct AttendanceJobConfirmProceed {
  bool isUnscheduled = false;
  friend bool operator==(const AttendanceJobConfirmProceed&, const AttendanceJobConfirmProceed&) = default;
};
struct AttendanceJobConfirmCancelled {
  friend bool operator==(const AttendanceJobConfirmCancelled&, const AttendanceJobConfirmCancelled&) = default;
};
struct AttendanceDialogDismissed {
  friend bool operator==(const AttendanceDialogDismissed&, const AttendanceDialogDismissed&) = default;
};
struct AttendanceServerStatusObserved {
  std::optional<AttendanceStatus> status;
};

struct AttendanceBlocDependencies {
  AttendanceAuthStorage& authStorage;
  RemoteActivityRepository& activity;
  AttendanceRepository& attendance;
  ScreenshotUploadService& screenshotUploads;
  AttendanceClockInGuardImpl& clockInGuard;
  AttendanceTrackingBridge& bridge;
  TrackingOrchestrator& orchestrator;
  ScreenshotMetricsOrchestrator& screenshots;
  DesktopTrackingSessionStore& sessionStore;
  const Clock& clock;
  Scheduler& scheduler;
};

// The attendance day: loads the server's status, keeps worked and break
// time ticking between loads, runs clock-in, breaks and clock-out with their
// dialogs, and hands every loaded status to the tracking bridge.
class AttendanceBloc final : public Bloc<AttendanceState> {
  Q_OBJECT
  Q_PROPERTY(corvantix::AttendanceState state READ state NOTIFY stateChanged)

 public:
  explicit AttendanceBloc(AttendanceBlocDependencies deps, QObject* parent = nullptr);
  ~AttendanceBloc() override;
  void close() override;

  Q_INVOKABLE void refresh() { add(AttendanceRefreshRequested{}); }
  Q_INVOKABLE void requestClockIn() { add(AttendanceClockInRequested{}); }
  Q_INVOKABLE void requestClockOut() { add(AttendanceClockOutDialogRequested{}); }
  Q_INVOKABLE void requestBreak() { add(AttendanceBreakRequested{}); }
  Q_INVOKABLE void dismissDialog() { add(AttendanceDialogDismissed{}); }

 private:
  QCoro::Task<> loadHome(bool withSpinner);
  QCoro::Task<> loadHomeThenTick();
  QCoro::Task<> clockIn(AttendanceClockInRequested event);
  QCoro::Task<> clockOut(AttendanceClockOutConfirmed event);
  QCoro::Task<> takeBreak();
  QCoro::Task<> unscheduledShift();
  QCoro::Task<> siteSelected(qint64 siteId);
  void tick();
  void started();
  void reset();
  // An action's failure: its flags cleared and the message shown.
  void fail(const std::exception_ptr& failure, const std::function<void(AttendanceState&)>& flags);
  [[nodiscard]] bool locationRequired() const;
  // True when the sign-in `signIn` was taken under has ended since.
  [[nodiscard]] bool signedOutSince(quint64 signIn) const;
  void update(const std::function<void(AttendanceState&)>& change);

  AttendanceBlocDependencies deps_;
  TimerPtr ticker_;
  std::optional<QDateTime> workAnchor_;
  AttendanceState::Duration workBase_{0};
  std::optional<QDateTime> breakAnchor_;
  AttendanceState::Duration breakBase_{0};
  QMetaObject::Connection statusSubscription_;
};

}  // namespace corvantix

Q_DECLARE_METATYPE(corvantix::AttendanceState)
