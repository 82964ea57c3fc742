#include "presentation/attendance_dialogs.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "presentation/app_navigator.h"
#include "presentation/blocs/auth_cubit.h"
#include "presentation/blocs/timer_bloc.h"

#include <QQmlEngine>

#include <utility>

namespace corvantix {
namespace {

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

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

// ---- The dialogs' views and answers ----

std::optional<AttendanceDialogView> attendanceDialogView(const AttendanceState& state) {
  AttendanceDialogView view;
  const auto confirm = [&](const char* heading, const char* question, const char* accept, const char* icon,
                           bool destructive) {
    view.route = QStringLiteral("attendanceConfirm");
    view.properties = {{QStringLiteral("heading"), QString::fromUtf8(heading)},
                       {QStringLiteral("question"), QString::fromUtf8(question)},
                       {QStringLiteral("acceptText"), QString::fromUtf8(accept)},
                       {QStringLiteral("icon"), QString::fromUtf8(icon)},
                       {QStringLiteral("destructive"), destructive}};
  };
  const auto picker = [&](const char* heading, const char* icon, const std::vector<SelectBoxItemModel>& items) {
    view.route = QStringLiteral("attendancePicker");
    QStringList labels;
    for (const SelectBoxItemModel& item : items) {
      labels << item.title.value_or(item.name.value_or(QString()));
      view.rowIds.push_back(item.id);
    }
    view.properties = {{QStringLiteral("heading"), QString::fromUtf8(heading)},
                       {QStringLiteral("icon"), QString::fromUtf8(icon)},
                       {QStringLiteral("labels"), labels}};
  };
  switch (state.dialog) {
    case AttendanceDialogType::none:
      return std::nullopt;
    case AttendanceDialogType::clockOutConfirm:
      confirm("Clock out", "Are you sure you want to clock out?", "Clock out", "logout", true);
      break;
    case AttendanceDialogType::jobNotQualified:
      confirm("Clock in", "You may not be qualified for this job. Do you want to proceed?", "Proceed", "warning_amber",
              false);
      break;
    case AttendanceDialogType::clockOutReason:
      view.route = QStringLiteral("clockOutReason");
      break;
    case AttendanceDialogType::selectSite:
      picker("Select site", "place", state.sites);
      break;
    case AttendanceDialogType::selectProfession:
      picker("Select profession", "badge", state.professions);
      break;
  }
  return view;
}

AttendanceDialogEvent attendanceDialogEvent(AttendanceDialogType dialog, const QVariant& answer,
                                            const AttendanceDialogView& view, bool unscheduled,
                                            const ClockOutReasonForm::Outcome& reason) {
  if (!answer.isValid() || answer.isNull()) return std::monostate{};
  const bool isBool = answer.typeId() == QMetaType::Bool;
  const bool confirmed = isBool && answer.toBool();
  switch (dialog) {
    case AttendanceDialogType::none:
      break;
    case AttendanceDialogType::jobNotQualified:
      if (!isBool) break;
      if (confirmed) return AttendanceJobConfirmProceed{unscheduled};
      return AttendanceJobConfirmCancelled{};
    case AttendanceDialogType::clockOutConfirm:
      if (!isBool) break;
      if (confirmed) return AttendanceClockOutConfirmed{};
      return AttendanceDialogDismissed{};
    case AttendanceDialogType::clockOutReason:
      if (!isBool) break;
      if (!confirmed) return AttendanceDialogDismissed{};
      // The view confirms only a form without an error.
      if (reason.error.isEmpty()) return AttendanceClockOutConfirmed{reason.reason, reason.time};
      break;
    case AttendanceDialogType::selectSite:
    case AttendanceDialogType::selectProfession: {
      if (isBool) {
        if (!confirmed) return AttendanceDialogDismissed{};
        break;
      }
      bool isRow = false;
      const int row = answer.toInt(&isRow);
      if (!isRow || row < 0 || row >= static_cast<int>(view.rowIds.size()) || !view.rowIds[row]) break;
      if (dialog == AttendanceDialogType::selectSite) return AttendanceSiteSelected{*view.rowIds[row]};
      return AttendanceProfessionSelected{*view.rowIds[row]};
    }
  }
  return std::monostate{};
}

// ---- AttendanceDialogPresenter ----

AttendanceDialogPresenter::AttendanceDialogPresenter(AttendanceBloc& bloc, const AuthCubit& auth,
                                                     const TimerBloc& timer, AppWindowCubit& window,
                                                     AppNavigator& navigator, Scheduler& scheduler, Settle settle,
                                                     QObject* parent)
    : QObject(parent),
      bloc_(bloc),
      auth_(auth),
      timer_(timer),
      window_(window),
      navigator_(navigator),
      scheduler_(scheduler),
      settle_(std::move(settle)) {
  lastDialog_ = bloc_.state().dialog;
  lastError_ = bloc_.state().errorMessage;
  connect(&bloc_, &StateMachineBase::stateChanged, this, &AttendanceDialogPresenter::onState);
  lastWindow_ = window_.state();
  connect(&window_, &StateMachineBase::stateChanged, this, &AttendanceDialogPresenter::onWindowState);
}

AttendanceDialogPresenter::~AttendanceDialogPresenter() { *alive_ = false; }

void AttendanceDialogPresenter::forgetClosedDialog() {
  if (presenting_ == 0 && bloc_.state().dialog != AttendanceDialogType::none) bloc_.add(AttendanceDialogDismissed{});
}

void AttendanceDialogPresenter::onState() {
  const AttendanceState& s = bloc_.state();
  const bool dialogChanged = s.dialog != lastDialog_;
  const bool errorChanged = s.errorMessage != lastError_;
  lastDialog_ = s.dialog;
  lastError_ = s.errorMessage;
  if (!dialogChanged && !errorChanged) return;
  // In the main window a new message or dialog replaces whatever dialog is
  // open, and the dialog the state names is shown (again). The strip holds
  // no dialog: only a new one brings the main window back.
  const bool floating = window_.state().isFloating();
  if (!floating) navigator_.dismissAll();
  if (s.dialog != AttendanceDialogType::none && (dialogChanged || !floating)) {
    runDetached(present(++generation_), lcState(), QStringLiteral("attendance dialog"));
  }
}

void AttendanceDialogPresenter::onWindowState() {
  const AppWindowState current = window_.state();
  const AppWindowState previous = std::exchange(lastWindow_, current);
  if (previous == current || !auth_.state().isAuthenticated()) return;
  const bool modeChanged = previous.mode != current.mode;
  // Dialogs do not fit the strip: going to it closes them, and the state
  // forgets the one it had asked for. The idle prompt stays, as the window
  // comes back for it. (The way back opens nothing the strip had: a dialog
  // the state asks for meanwhile brings the main window back itself.)
  const TimerState& timer = timer_.state();
  if (modeChanged && current.isFloating() && !timer.showIdleDialog && !timer.showIdleAwayDialog) {
    navigator_.dismissAll();
    bloc_.add(AttendanceDialogDismissed{});
  }
  const bool unscheduled = current.pendingAction == AppWindowPendingAction::startUnscheduledShift;
  const bool newlyPending = unscheduled && previous.pendingAction != current.pendingAction;
  if (unscheduled && !current.isFloating() && (modeChanged || newlyPending)) {
    runDetached(startUnscheduledShift(), lcState(), QStringLiteral("unscheduled shift from the strip"));
  }
}

QCoro::Task<> AttendanceDialogPresenter::startUnscheduledShift() {
  // The shift's pickers open in the window drawn at its own size.
  std::weak_ptr<bool> alive = alive_;
  co_await settle_();
  if (alive.expired() || !auth_.state().isAuthenticated()) co_return;
  if (window_.state().pendingAction != AppWindowPendingAction::startUnscheduledShift) co_return;
  bloc_.add(AttendanceUnscheduledShiftRequested{});
  window_.clearPendingAction();
}

QCoro::Task<> AttendanceDialogPresenter::present(quint64 generation) {
  std::weak_ptr<bool> alive = alive_;
  ++presenting_;
  struct Done {
    std::weak_ptr<bool> alive;
    int& presenting;
    ~Done() {
      if (!alive.expired()) --presenting;
    }
  } done{alive, presenting_};
  if (window_.state().isFloating()) {
    // A window service that hangs holds the dialog back 1.2 s at most.
    co_await awaitAtMost(scheduler_, std::chrono::milliseconds(1200), window_.restoreDashboard(), lcWindow(),
                         QStringLiteral("attendance dialog: restoring the main window"));
    if (alive.expired()) co_return;
    co_await settle_();
    // Asked for something else meanwhile: the newer request shows that.
    if (alive.expired() || generation != generation_) co_return;
  }
  const AttendanceState& s = bloc_.state();
  std::optional<AttendanceDialogView> view = attendanceDialogView(s);
  if (!view) co_return;
  const AttendanceDialogType dialog = s.dialog;
  const bool unscheduled = s.pendingJobConfirmUnscheduled;
  // The reason dialog fills in a fresh form of ours; it goes after the view.
  std::unique_ptr<ClockOutReasonForm, void (*)(ClockOutReasonForm*)> form(
      nullptr, [](ClockOutReasonForm* f) { f->deleteLater(); });
  if (dialog == AttendanceDialogType::clockOutReason) {
    // No parent: the form lives until the dialog's answer is read, even
    // when the presenter goes first.
    form.reset(new ClockOutReasonForm);
    QQmlEngine::setObjectOwnership(form.get(), QQmlEngine::CppOwnership);
    view->properties.insert(QStringLiteral("form"), QVariant::fromValue<QObject*>(form.get()));
  }
  const QVariant answer = co_await navigator_.open(view->route, view->properties);
  if (alive.expired()) co_return;
  const AttendanceDialogEvent event =
      attendanceDialogEvent(dialog, answer, *view, unscheduled, form ? form->outcome() : ClockOutReasonForm::Outcome{});
  std::visit(
      [this](const auto& e) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(e)>, std::monostate>) bloc_.add(e);
      },
      event);
}

}  // namespace corvantix
