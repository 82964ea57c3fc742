#include "presentation/attendance_view.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "core/time/attendance_date_helper.h"
#include "presentation/app_navigator.h"
#include "presentation/app_scope.h"
#include "presentation/desktop_network_image.h"
#include "presentation/shell_controllers.h"

#include <QLocale>
#include <QPointer>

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

// ---- ClockOutReasonForm ----

void ClockOutReasonForm::select(int index) {
  if (index < 0 || index >= reasons().size() || index == selected_) return;
  selected_ = index;
  emit changed();
}

void ClockOutReasonForm::setOtherText(const QString& text) {
  if (text == otherText_) return;
  otherText_ = text;
  emit changed();
}

QStringList ClockOutReasonForm::reasons() {
  // "Other" sends the user's own text; its card reads "Other".
  QStringList texts;
  for (int i = 0; i < static_cast<int>(ClockOutReasonType::other); ++i) {
    texts << clockOutReasonText(static_cast<ClockOutReasonType>(i));
  }
  return texts << QStringLiteral("Other");
}

void ClockOutReasonForm::pickTime(int hour, int minute) {
  const QTime picked(hour, minute);
  if (!picked.isValid()) return;
  time_ = picked;
  emit changed();
}

ClockOutReasonForm::Outcome ClockOutReasonForm::outcome() const {
  const auto type = static_cast<ClockOutReasonType>(selected_);
  const bool forgotten = type == ClockOutReasonType::forgetToClockOut;
  if (forgotten && !time_) return {QStringLiteral("Select time"), {}, std::nullopt};
  const QString reason = type == ClockOutReasonType::other ? otherText_.trimmed() : clockOutReasonText(type);
  if (reason.isEmpty()) return {QStringLiteral("Enter reason"), {}, std::nullopt};
  return {{}, reason, forgotten ? std::optional(format24h(*time_)) : std::nullopt};
}

QVariantMap ClockOutReasonForm::confirm() const {
  const Outcome result = outcome();
  if (!result.error.isEmpty()) return {{QStringLiteral("error"), result.error}};
  QVariantMap answer{{QStringLiteral("reason"), result.reason}};
  if (result.time) answer.insert(QStringLiteral("time"), *result.time);
  return answer;
}

QString ClockOutReasonForm::format12h(const QTime& time) {
  const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(hour)
      .arg(time.minute(), 2, 10, QLatin1Char('0'))
      .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString ClockOutReasonForm::format24h(const QTime& time) {
  return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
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

AttendanceScreenController::~AttendanceScreenController() {
  if (handOverGate_) handOverGate_->cancel();
}

void AttendanceScreenController::componentComplete() {
  scope_ = AppScope::of(this);
  if (scope_ == nullptr) {
    qCWarning(lcState) << "attendance screen without an application scope";
    return;
  }
  lastDialog_ = state().dialog;
  lastError_ = state().errorMessage;
  connect(bloc(), &StateMachineBase::stateChanged, this, &AttendanceScreenController::onState);
  emit viewChanged();
  if (scope_->appWindow()->state().pendingAction == AppWindowPendingAction::showAttendanceDialog) {
    // After the first frame: the window is still growing from the strip.
    handOverGate_ = makeFrameGate(*scope_);
    handOverGate_->schedule([this] {
      scope_->appWindow()->clearPendingAction();
      presentDialogAndMessage();
    });
  }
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
  if (gate_.pass()) emit viewChanged();
  if (!dialogChanged && !errorChanged) return;
  presentDialogAndMessage();
}

void AttendanceScreenController::presentDialogAndMessage() {
  const AttendanceState& s = state();
  if (s.errorMessage) {
    emit messageRequested(s.errorMessageForUser());
  }
  dismissAllAppDialogs();
  if (s.dialog != AttendanceDialogType::none) {
    runDetached(openDialog(s.dialog), lcState(), QStringLiteral("attendance dialog"));
  }
}

void AttendanceScreenController::setShown(bool shown) {
  if (shown == gate_.shown()) return;
  const bool flush = gate_.setShown(shown);
  emit shownChanged();
  if (flush) emit viewChanged();
}

QCoro::Task<> AttendanceScreenController::openDialog(AttendanceDialogType dialog) {
  QPointer<AttendanceBloc> bloc = this->bloc();
  const AttendanceState& s = bloc->state();
  QString route = QStringLiteral("attendanceConfirm");
  QVariantMap properties;
  const bool unscheduled = s.pendingJobConfirmUnscheduled;  // as it is when the dialog opens
  switch (dialog) {
    case AttendanceDialogType::none:
      co_return;
    case AttendanceDialogType::clockOutConfirm:
      properties.insert(QStringLiteral("kind"), QStringLiteral("clockOut"));
      break;
    case AttendanceDialogType::jobNotQualified:
      properties.insert(QStringLiteral("kind"), QStringLiteral("job"));
      break;
    case AttendanceDialogType::clockOutReason:
      route = QStringLiteral("clockOutReason");
      break;
    case AttendanceDialogType::selectSite:
    case AttendanceDialogType::selectProfession: {
      route = QStringLiteral("attendancePicker");
      const bool sites = dialog == AttendanceDialogType::selectSite;
      QVariantList entries;
      for (const SelectBoxItemModel& item : sites ? s.sites : s.professions) {
        QVariantMap entry{{QStringLiteral("label"), item.title.value_or(item.name.value_or(QString()))}};
        entry.insert(QStringLiteral("id"), item.id ? QVariant(*item.id) : QVariant());
        entries << entry;
      }
      properties.insert(QStringLiteral("kind"), sites ? QStringLiteral("site") : QStringLiteral("profession"));
      properties.insert(QStringLiteral("entries"), entries);
      break;
    }
  }
  QPointer<AttendanceScreenController> self = this;
  ++dialogsOpen_;
  const QVariant result = co_await AppNavigator::instance().open(route, properties);
  if (self) --self->dialogsOpen_;
  // Closed from outside (a click beside it, or every dialog closed by the
  // application): nothing is sent.
  if (bloc.isNull() || !result.isValid() || result.isNull()) co_return;
  const bool cancelled = result.typeId() == QMetaType::Bool && !result.toBool();
  if (dialog == AttendanceDialogType::jobNotQualified) {
    if (cancelled) {
      bloc->add(AttendanceJobConfirmCancelled{});
    } else {
      bloc->add(AttendanceJobConfirmProceed{unscheduled});
    }
    co_return;
  }
  if (cancelled) {
    bloc->add(AttendanceDialogDismissed{});
    co_return;
  }
  const QVariantMap answer = result.toMap();
  switch (dialog) {
    case AttendanceDialogType::clockOutConfirm:
      bloc->add(AttendanceClockOutConfirmed{});
      break;
    case AttendanceDialogType::clockOutReason: {
      AttendanceClockOutConfirmed confirmed;
      confirmed.reason = answer.value(QStringLiteral("reason")).toString();
      if (answer.contains(QStringLiteral("time")))
        confirmed.clockOutTime = answer.value(QStringLiteral("time")).toString();
      bloc->add(confirmed);
      break;
    }
    case AttendanceDialogType::selectSite:
    case AttendanceDialogType::selectProfession: {
      // An entry without an id only closes the picker.
      const QVariant id = answer.value(QStringLiteral("id"));
      if (!id.isValid() || id.isNull()) break;
      if (dialog == AttendanceDialogType::selectSite) {
        bloc->add(AttendanceSiteSelected{id.toLongLong()});
      } else {
        bloc->add(AttendanceProfessionSelected{id.toLongLong()});
      }
      break;
    }
    default:
      break;
  }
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

// A dialog closed by a click beside it sends nothing, so the state still
// names it; a control that asks for a dialog again clears that name first,
// or the same name would not count as a change and nothing would open.
void AttendanceScreenController::clearUnshownDialog() {
  if (dialogsOpen_ == 0 && state().dialog != AttendanceDialogType::none) bloc()->add(AttendanceDialogDismissed{});
}

void AttendanceScreenController::clockIn() {
  if (bloc() == nullptr || clockInLoading()) return;
  clearUnshownDialog();
  if (unscheduledUser(state())) {
    bloc()->add(AttendanceUnscheduledShiftRequested{});
  } else {
    bloc()->add(AttendanceClockInRequested{});
  }
}

void AttendanceScreenController::clockOut() {
  if (bloc() == nullptr || clockOutLoading()) return;
  clearUnshownDialog();
  bloc()->add(AttendanceClockOutDialogRequested{});
}

void AttendanceScreenController::toggleBreak() {
  if (bloc() != nullptr && !breakLoading()) bloc()->add(AttendanceBreakRequested{});
}

void AttendanceScreenController::refresh() {
  if (bloc() != nullptr) bloc()->add(AttendanceRefreshRequested{});
}

}  // namespace corvantix
