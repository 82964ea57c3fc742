#include "presentation/attendance_view.h"

#include "core/logging/log.h"
#include "core/time/attendance_date_helper.h"
#include "presentation/app_scope.h"
#include "presentation/attendance_dialogs.h"
#include "presentation/desktop_network_image.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace corvantix {
namespace {

double clampTo(double value, double low, double high) { return std::clamp(value, low, high); }

QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

const AttendanceState& emptyState() {
  static const AttendanceState state;
  return state;
}

}  // namespace

AttendanceLayoutMetrics AttendanceLayoutMetrics::of(double width, double height) {
  const double w = std::max(0.0, width);
  const double h = height > 0 && std::isfinite(height) ? height : w * 0.5;
  AttendanceLayoutMetrics m;
  m.itemGap = clampTo(h * 0.045, 8, 18);
  m.bodyFontSize = clampTo(w * 0.013, 12, 18);
  m.progressSize = clampTo(std::min(w * 0.3, h * 0.37), 68, 132);
  m.timeFontSize = clampTo(m.progressSize * 0.16, 15, 22);
  m.labelFontSize = clampTo(m.progressSize * 0.085, 10, 13);
  m.buttonFontSize = clampTo(w * 0.015, 13, 17);
  m.buttonVerticalPadding = clampTo(h * 0.012, 7, 11);
  m.cardPaddingH = clampTo(w * 0.028, 10, 28);
  m.cardRadius = clampTo(w * 0.014, 12, 24);
  return m;
}

AttendanceRingFigures AttendanceRingFigures::of(qint64 elapsedSeconds, std::optional<qint64> targetSeconds,
                                                int fallbackHours) {
  const qint64 elapsed = std::max<qint64>(0, elapsedSeconds);
  const qint64 targetMinutes = targetSeconds ? *targetSeconds / 60 : 0;
  const bool hasTarget = targetMinutes >= 1;
  const double target = hasTarget ? static_cast<double>(targetMinutes) : fallbackHours * 60.0;
  const double minutes = static_cast<double>(elapsed / 60);
  AttendanceRingFigures figures;
  figures.fill = std::clamp(minutes / target, 0.0, 1.0);
  figures.overtime = minutes > target ? std::clamp((minutes - target) / target, 0.0, 1.0) : 0.0;
  figures.elapsedText = twoDigits(elapsed / 3600) + QLatin1Char(':') + twoDigits(elapsed / 60 % 60) + QLatin1Char(':') +
                        twoDigits(elapsed % 60);
  if (hasTarget) {
    figures.targetText =
        QStringLiteral("of %1:%2").arg(targetMinutes / 60).arg(targetMinutes % 60, 2, 10, QLatin1Char('0'));
  }
  return figures;
}

// ---- AttendanceScreenController ----

AttendanceStatusLook attendanceStatusLook(std::optional<AttendanceStatus> status) {
  using Tone = AttendanceScreenController::StatusTone;
  switch (status.value_or(AttendanceStatus::idle)) {
    case AttendanceStatus::idle:
      break;
    case AttendanceStatus::working:
      return {QStringLiteral("Clocked in"), Tone::Working, true, false, false};
    case AttendanceStatus::inBreak:
      return {QStringLiteral("On break"), Tone::Break, false, true, false};
    case AttendanceStatus::clockedOut:
      return {QStringLiteral("Complete"), Tone::Done, false, false, true};
  }
  return {QStringLiteral("Not started"), Tone::Idle, false, false, false};
}

AttendanceScreenController::AttendanceScreenController(QObject* parent) : QObject(parent) {}

AttendanceScreenController::~AttendanceScreenController() = default;

void AttendanceScreenController::componentComplete() {
  scope_ = AppScope::of(this);
  if (scope_ == nullptr) {
    qCWarning(lcState) << "attendance screen without an application scope";
    return;
  }
  lastDialog_ = state().dialog;
  lastError_ = state().errorMessage;
  connect(bloc(), &StateMachineBase::stateChanged, this, &AttendanceScreenController::onState);
  tellChanges(true);
}

AttendanceScreenController::Shown AttendanceScreenController::shownNow() const {
  return {body(),      failureMessage(), statusText(),      statusTone(),  working(),     onBreak(),
          dayDone(),   shownName(),      idLine(),          avatarUrl(),   clockInText(), clockOutText(),
          shiftText(), clockInLoading(), clockOutLoading(), breakLoading()};
}

void AttendanceScreenController::tellChanges(bool all) {
  Shown now = shownNow();
  auto rings = std::pair(workRing(), breakRing());
  const bool view = all || now != told_;
  const bool ringsMoved = all || rings != toldRings_;
  told_ = std::move(now);
  toldRings_ = std::move(rings);
  if (view) emit viewChanged();
  if (ringsMoved) emit ringsChanged();
}

const AttendanceState& AttendanceScreenController::state() const {
  return bloc() != nullptr ? bloc()->state() : emptyState();
}

void AttendanceScreenController::onState() {
  const AttendanceState& s = state();
  const bool dialogChanged = s.dialog != lastDialog_;
  const bool errorChanged = s.errorMessage != lastError_;
  lastDialog_ = s.dialog;
  lastError_ = s.errorMessage;
  if (gate_.pass()) tellChanges();
  // A new dialog shows the standing error again, as the dialog replaces
  // what was open.
  if ((dialogChanged || errorChanged) && s.errorMessage) emit messageRequested(s.errorMessageForUser());
}

void AttendanceScreenController::setShown(bool shown) {
  if (shown == gate_.shown()) return;
  const bool flush = gate_.setShown(shown);
  emit shownChanged();
  if (flush) tellChanges();
}

AttendanceScreenController::Body AttendanceScreenController::body() const {
  const AttendanceState& s = state();
  if (s.model) return Body::Day;
  if (s.isLoading || scope_ == nullptr) return Body::Loading;
  return s.isConnectivityError ? Body::Offline : Body::Failed;
}

QString AttendanceScreenController::failureMessage() const {
  return state().errorMessage.value_or(QStringLiteral("Could not load attendance data."));
}

AttendanceStatusLook AttendanceScreenController::look() const { return attendanceStatusLook(state().status()); }

QString AttendanceScreenController::statusText() const { return look().text; }

AttendanceScreenController::StatusTone AttendanceScreenController::statusTone() const { return look().tone; }

bool AttendanceScreenController::working() const { return look().working; }

bool AttendanceScreenController::onBreak() const { return look().onBreak; }

bool AttendanceScreenController::dayDone() const { return look().done; }

QString AttendanceScreenController::shownName() const {
  const AttendanceState& s = state();
  if (s.userDisplayName) return *s.userDisplayName;
  const std::optional<AttendanceUser>& user = s.model ? s.model->user : std::nullopt;
  if (user && user->name) return *user->name;
  return user ? QString() : QStringLiteral("Employee");
}

QString AttendanceScreenController::idLine() const {
  const AttendanceState& s = state();
  return s.userId ? QStringLiteral("ID %1").arg(*s.userId) : QString();
}

QString AttendanceScreenController::avatarUrl() const {
  return DesktopNetworkImage(state().userImageUrl.value_or(QString())).source();
}

namespace {
const std::optional<AttendanceRecord>& recordOf(const AttendanceState& s) {
  static const std::optional<AttendanceRecord> none;
  return s.model ? s.model->attendance : none;
}
QString clockText(const std::optional<QDateTime>& time) {
  return time ? AttendanceDateHelper::formatClock(*time) : QString();
}
std::optional<qint64> secondsOf(const std::optional<std::chrono::seconds>& duration) {
  return duration ? std::optional(duration->count()) : std::nullopt;
}
}  // namespace

QString AttendanceScreenController::clockInText() const {
  const auto& record = recordOf(state());
  return record ? clockText(record->clockIn) : QString();
}

QString AttendanceScreenController::clockOutText() const {
  const auto& record = recordOf(state());
  return record ? clockText(record->clockOut) : QString();
}

QString AttendanceScreenController::shiftText() const {
  const auto& record = recordOf(state());
  return record ? record->scheduledShiftLabel().value_or(QString()) : QString();
}

AttendanceRingFigures AttendanceScreenController::workRing() const {
  const auto& record = recordOf(state());
  return AttendanceRingFigures::of(state().workTime.count(),
                                   record ? secondsOf(record->defaultWorkDuration()) : std::nullopt, 8);
}

AttendanceRingFigures AttendanceScreenController::breakRing() const {
  const auto& record = recordOf(state());
  return AttendanceRingFigures::of(state().displayBreakTime().count(),
                                   record ? secondsOf(record->defaultBreakDuration()) : std::nullopt, 1);
}

namespace {
bool unscheduledUser(const AttendanceState& s) {
  return s.model && s.model->user && s.model->user->unScheduledShift.value_or(false);
}
}  // namespace

bool AttendanceScreenController::clockInLoading() const {
  const AttendanceState& s = state();
  return unscheduledUser(s) ? s.isStartUnscheduledShiftLoading : s.isClockInLoading;
}

QString AttendanceScreenController::todayText() {
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(QDate::currentDate(), QStringLiteral("ddd, MMM d"));
}

AttendanceBloc* AttendanceScreenController::bloc() const { return scope_ != nullptr ? scope_->attendance() : nullptr; }

void AttendanceScreenController::clockIn() {
  if (bloc() == nullptr || clockInLoading()) return;
  scope_->attendanceDialogs()->forgetClosedDialog();
  if (unscheduledUser(state())) {
    bloc()->add(AttendanceUnscheduledShiftRequested{});
  } else {
    bloc()->add(AttendanceClockInRequested{});
  }
}

void AttendanceScreenController::clockOut() {
  if (bloc() == nullptr || clockOutLoading()) return;
  scope_->attendanceDialogs()->forgetClosedDialog();
  bloc()->add(AttendanceClockOutDialogRequested{});
}

void AttendanceScreenController::toggleBreak() {
  if (bloc() != nullptr && !breakLoading()) bloc()->add(AttendanceBreakRequested{});
}

void AttendanceScreenController::refresh() {
  if (bloc() != nullptr) bloc()->add(AttendanceRefreshRequested{});
}

}  // namespace corvantix
