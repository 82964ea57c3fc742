#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>

#include "presentation/blocs/attendance_bloc.h"
#include "presentation/hidden_view_gate.h"

#include <memory>
#include <optional>

namespace corvantix {

class AppScope;

// Sizes of the attendance screen, derived from the box it is drawn in: every
// value follows the box and stops at the ends of its range.
struct AttendanceLayoutMetrics {
  Q_GADGET
  QML_VALUE_TYPE(attendanceLayoutMetrics)
  Q_PROPERTY(double itemGap MEMBER itemGap CONSTANT)
  Q_PROPERTY(double bodyFontSize MEMBER bodyFontSize CONSTANT)
  Q_PROPERTY(double progressSize MEMBER progressSize CONSTANT)
  Q_PROPERTY(double timeFontSize MEMBER timeFontSize CONSTANT)
  Q_PROPERTY(double labelFontSize MEMBER labelFontSize CONSTANT)
  Q_PROPERTY(double buttonFontSize MEMBER buttonFontSize CONSTANT)
  Q_PROPERTY(double buttonVerticalPadding MEMBER buttonVerticalPadding CONSTANT)
  Q_PROPERTY(double cardPaddingH MEMBER cardPaddingH CONSTANT)
  Q_PROPERTY(double cardRadius MEMBER cardRadius CONSTANT)

 public:
  double itemGap = 8;
  double bodyFontSize = 12;
  double progressSize = 68;
  double timeFontSize = 15;
  double labelFontSize = 10;
  double buttonFontSize = 13;
  double buttonVerticalPadding = 7;
  double cardPaddingH = 10;
  double cardRadius = 12;

  // A height of 0, below it or infinite is an unbounded box, taken as half
  // the width.
  static AttendanceLayoutMetrics of(double width, double height);
  friend bool operator==(const AttendanceLayoutMetrics&, const AttendanceLayoutMetrics&) = default;
};

// One progress ring: how far it fills, how far its overtime ring fills, and
// its texts.
struct AttendanceRingFigures {
  Q_GADGET
  QML_VALUE_TYPE(attendanceRingFigures)
  Q_PROPERTY(double fill MEMBER fill CONSTANT)
  Q_PROPERTY(double overtime MEMBER overtime CONSTANT)
  Q_PROPERTY(QString elapsedText MEMBER elapsedText CONSTANT)
  Q_PROPERTY(QString targetText MEMBER targetText CONSTANT)

 public:
  double fill = 0;
  double overtime = 0;
  QString elapsedText;  // "09:05:03"; hours past 24 are not wrapped
  QString targetText;   // "of 8:00", empty without a target of a minute or more

  // The target below one minute (or none) falls back to `fallbackHours`.
  static AttendanceRingFigures of(qint64 elapsedSeconds, std::optional<qint64> targetSeconds, int fallbackHours);
  friend bool operator==(const AttendanceRingFigures&, const AttendanceRingFigures&) = default;
};

// The attendance tab: what the state shows, its messages and the controls'
// events. The dialogs the state asks for are opened by the application's
// attendance dialog presenter.
class AttendanceScreenController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(Body body READ body NOTIFY viewChanged)
  Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY viewChanged)
  // The day's status: the chip's words and tone, and which rings and
  // actions are live.
  Q_PROPERTY(QString statusText READ statusText NOTIFY viewChanged)
  Q_PROPERTY(StatusTone statusTone READ statusTone NOTIFY viewChanged)
  Q_PROPERTY(bool working READ working NOTIFY viewChanged)
  Q_PROPERTY(bool onBreak READ onBreak NOTIFY viewChanged)
  Q_PROPERTY(bool dayDone READ dayDone NOTIFY viewChanged)
  Q_PROPERTY(QString shownName READ shownName NOTIFY viewChanged)
  Q_PROPERTY(QString idLine READ idLine NOTIFY viewChanged)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY viewChanged)
  Q_PROPERTY(QString clockInText READ clockInText NOTIFY viewChanged)
  Q_PROPERTY(QString clockOutText READ clockOutText NOTIFY viewChanged)
  Q_PROPERTY(QString shiftText READ shiftText NOTIFY viewChanged)
  Q_PROPERTY(corvantix::AttendanceRingFigures workRing READ workRing NOTIFY ringsChanged)
  Q_PROPERTY(corvantix::AttendanceRingFigures breakRing READ breakRing NOTIFY ringsChanged)
  Q_PROPERTY(bool clockInLoading READ clockInLoading NOTIFY viewChanged)
  Q_PROPERTY(bool clockOutLoading READ clockOutLoading NOTIFY viewChanged)
  Q_PROPERTY(bool breakLoading READ breakLoading NOTIFY viewChanged)
  // Whether the screen is on view; hidden, its clock's changes are held back.
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

 public:
  // What the tab shows: the day, or while there is none its first load or
  // how that failed.
  enum class Body { Loading, Failed, Offline, Day };
  Q_ENUM(Body)
  // The status chip's colours, in the order of the theme's status colours.
  enum class StatusTone { Idle, Working, Break, Done };
  Q_ENUM(StatusTone)

  explicit AttendanceScreenController(QObject* parent = nullptr);
  ~AttendanceScreenController() override;

  void classBegin() override {}
  void componentComplete() override;

  [[nodiscard]] Body body() const;
  [[nodiscard]] QString failureMessage() const;
  [[nodiscard]] QString statusText() const;
  [[nodiscard]] StatusTone statusTone() const;
  [[nodiscard]] bool working() const;
  [[nodiscard]] bool onBreak() const;
  [[nodiscard]] bool dayDone() const;
  [[nodiscard]] QString shownName() const;
  [[nodiscard]] QString idLine() const;
  [[nodiscard]] QString avatarUrl() const;
  [[nodiscard]] QString clockInText() const;
  [[nodiscard]] QString clockOutText() const;
  [[nodiscard]] QString shiftText() const;
  [[nodiscard]] AttendanceRingFigures workRing() const;
  [[nodiscard]] AttendanceRingFigures breakRing() const;
  [[nodiscard]] bool clockInLoading() const;
  [[nodiscard]] bool clockOutLoading() const { return state().isClockOutLoading; }
  [[nodiscard]] bool breakLoading() const { return state().isBreakLoading; }

  Q_INVOKABLE static corvantix::AttendanceLayoutMetrics metrics(double width, double height) {
    return AttendanceLayoutMetrics::of(width, height);
  }
  // Today as the card's corner shows it: "Tue, Dec 15".
  Q_INVOKABLE static QString todayText();

  [[nodiscard]] bool shown() const { return gate_.shown(); }
  void setShown(bool shown);

  Q_INVOKABLE void clockIn();
  Q_INVOKABLE void clockOut();
  Q_INVOKABLE void toggleBreak();
  Q_INVOKABLE void refresh();

 signals:
  void viewChanged();
  // The rings alone change every second while the day runs: the rest of
  // the view is not evaluated again for them.
  void ringsChanged();
  void shownChanged();
  // A transient message for the screen's message bar.
  void messageRequested(const QString& text);

 private:
  // What the view's properties other than the rings read now.
  struct Shown {
    Body body = Body::Loading;
    QString failureMessage, statusText;
    StatusTone statusTone = StatusTone::Idle;
    bool working = false, onBreak = false, dayDone = false;
    QString shownName, idLine, avatarUrl, clockInText, clockOutText, shiftText;
    bool clockInLoading = false, clockOutLoading = false, breakLoading = false;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  [[nodiscard]] Shown shownNow() const;
  // Tells of what changed since last told; everything when `all`.
  void tellChanges(bool all = false);

  [[nodiscard]] const AttendanceState& state() const;
  void onState();
  // The attendance state machine; none outside an application scope.
  [[nodiscard]] AttendanceBloc* bloc() const;

  [[nodiscard]] struct AttendanceStatusLook look() const;

  AppScope* scope_ = nullptr;
  AttendanceDialogType lastDialog_ = AttendanceDialogType::none;
  std::optional<QString> lastError_;
  HiddenViewGate gate_;
  std::optional<Shown> told_;
  std::optional<std::pair<AttendanceRingFigures, AttendanceRingFigures>> toldRings_;
};

// What the day's status shows (no status: not started).
struct AttendanceStatusLook {
  QString text;
  AttendanceScreenController::StatusTone tone = AttendanceScreenController::StatusTone::Idle;
  bool working = false;
  bool onBreak = false;
  bool done = false;
  friend bool operator==(const AttendanceStatusLook&, const AttendanceStatusLook&) = default;
};
AttendanceStatusLook attendanceStatusLook(std::optional<AttendanceStatus> status);

}  // namespace corvantix
