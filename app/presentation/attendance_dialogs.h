#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include "presentation/blocs/app_window_cubit.h"
#include "presentation/blocs/attendance_bloc.h"

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace corvantix {

class AppNavigator;
class AuthCubit;
class Scheduler;
class TimerBloc;

// The reason dialog's form: the chosen reason, the time for a forgotten
// clock-out and the text for "Other", and what confirming them sends.
class ClockOutReasonForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The reason dialog is given its form")
  Q_PROPERTY(int selected READ selected WRITE select NOTIFY changed)
  Q_PROPERTY(bool hasTime READ hasTime NOTIFY changed)
  Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
  Q_PROPERTY(int timeHour READ timeHour NOTIFY changed)
  Q_PROPERTY(int timeMinute READ timeMinute NOTIFY changed)
  Q_PROPERTY(QString otherText READ otherText WRITE setOtherText NOTIFY changed)
  Q_PROPERTY(QStringList reasons READ reasons CONSTANT)
  // The reasons that ask for more: the time of a forgotten clock-out, and
  // the user's own words.
  Q_PROPERTY(int timeReason READ timeReason CONSTANT)
  Q_PROPERTY(int otherReason READ otherReason CONSTANT)

 public:
  // What confirming gives: an error for the message bar, or what to send.
  struct Outcome {
    QString error;
    QString reason;
    std::optional<QString> time;
    friend bool operator==(const Outcome&, const Outcome&) = default;
  };

  explicit ClockOutReasonForm(QObject* parent = nullptr) : QObject(parent) {}

  [[nodiscard]] int selected() const { return selected_; }
  void select(int index);
  [[nodiscard]] bool hasTime() const { return time_.has_value(); }
  // The chosen time as the field shows it, "" while none is chosen.
  [[nodiscard]] QString timeText() const { return time_ ? format12h(*time_) : QString(); }
  // The time the picker starts at: the chosen one or `now`.
  [[nodiscard]] int timeHour() const { return time_ ? time_->hour() : QTime::currentTime().hour(); }
  [[nodiscard]] int timeMinute() const { return time_ ? time_->minute() : QTime::currentTime().minute(); }
  [[nodiscard]] QString otherText() const { return otherText_; }
  void setOtherText(const QString& text);
  [[nodiscard]] static QStringList reasons();
  [[nodiscard]] static int timeReason() { return static_cast<int>(ClockOutReasonType::forgetToClockOut); }
  [[nodiscard]] static int otherReason() { return static_cast<int>(ClockOutReasonType::other); }

  // A time picked in the picker (hour 0–23).
  Q_INVOKABLE void pickTime(int hour, int minute);
  [[nodiscard]] Outcome outcome() const;
  // What keeps the form from being confirmed, "" when nothing does.
  Q_INVOKABLE [[nodiscard]] QString error() const { return outcome().error; }

  // "9:05 AM", "12:30 PM", "12:05 AM".
  static QString format12h(const QTime& time);
  // "00:05".
  static QString format24h(const QTime& time);

 signals:
  void changed();

 private:
  int selected_ = 0;
  std::optional<QTime> time_;
  QString otherText_;
};

// The dialog the attendance state asks for, as its view is opened: the
// navigator's route and the view's properties (its words, icon and tone),
// and for a picker what choosing each row sends (none: the row only closes
// the picker).
struct AttendanceDialogView {
  QString route;
  QVariantMap properties;
  std::vector<std::optional<qint64>> rowIds;
};
// None while the state asks for no dialog.
std::optional<AttendanceDialogView> attendanceDialogView(const AttendanceState& state);

// What a closed dialog tells the attendance state; nothing (monostate) for a
// dialog closed from outside or a row that only closes the picker.
using AttendanceDialogEvent =
    std::variant<std::monostate, AttendanceDialogDismissed, AttendanceClockOutConfirmed, AttendanceJobConfirmProceed,
                 AttendanceJobConfirmCancelled, AttendanceSiteSelected, AttendanceProfessionSelected>;

// The view answers null when closed from outside (a click beside it, every
// dialog closed by the application), false for "Cancel" or the cross, true
// for the confirming button, and a picker its row's number. The reason
// dialog's text and time come from its form; `unscheduled` is the state's
// flag as it was when the dialog opened.
AttendanceDialogEvent attendanceDialogEvent(AttendanceDialogType dialog, const QVariant& answer,
                                            const AttendanceDialogView& view, bool unscheduled,
                                            const ClockOutReasonForm::Outcome& reason);

// Opens the dialog the attendance state asks for, wherever the user is: on
// the floating strip, which cannot hold it, the main window comes back
// first. One dialog at a time; a new one closes the last. The answer goes
// back to the state machine as its event. Going to the strip closes the
// dialogs, and an unscheduled shift asked for on the strip is started once
// the main window is back. Owned by the application scope, so no view has
// to be alive for a dialog to open.
class AttendanceDialogPresenter : public QObject {
  Q_OBJECT

 public:
  // Completes once the window has drawn itself after a change of size.
  using Settle = std::function<QCoro::Task<>()>;

  AttendanceDialogPresenter(AttendanceBloc& bloc, const AuthCubit& auth, const TimerBloc& timer, AppWindowCubit& window,
                            AppNavigator& navigator, Scheduler& scheduler, Settle settle, QObject* parent = nullptr);
  ~AttendanceDialogPresenter() override;

  // From the state asking for a dialog until the dialog closes, the main
  // window coming back from the strip included.
  [[nodiscard]] bool presenting() const { return presenting_ > 0; }

  // A dialog closed from outside sends nothing, so the state still names it,
  // and the same name asked for again would not be a change: a control that
  // asks for a dialog calls this first.
  void forgetClosedDialog();

 private:
  void onState();
  void onWindowState();
  QCoro::Task<> present(quint64 generation);
  QCoro::Task<> startUnscheduledShift();

  AttendanceBloc& bloc_;
  const AuthCubit& auth_;
  const TimerBloc& timer_;
  AppWindowCubit& window_;
  AppNavigator& navigator_;
  Scheduler& scheduler_;
  Settle settle_;
  AppWindowState lastWindow_;
  AttendanceDialogType lastDialog_ = AttendanceDialogType::none;
  std::optional<QString> lastError_;
  quint64 generation_ = 0;
  int presenting_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvantix
