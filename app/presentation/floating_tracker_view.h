#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QQmlParserStatus>
#include <QString>

#include <memory>
#include <optional>

class QMenu;

namespace corvantix {

class AppScope;
struct AttendanceState;
struct TimerState;

// What the floating strip shows, read from the attendance and timer state.
struct FloatingTrackerFigures {
  QString chronometerText;
  QString statusLabel;
  bool running = false;
  bool paused = false;
  bool canToggle = false;
  bool busy = false;
  friend bool operator==(const FloatingTrackerFigures&, const FloatingTrackerFigures&) = default;
};
[[nodiscard]] FloatingTrackerFigures floatingTrackerFigures(const AttendanceState& attendance, const TimerState& timer);

// The floating mini tracker: the running time and state, one button to
// pause, resume or clock in, open the main window again, or hide to the tray.
class FloatingTrackerController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString chronometerText READ chronometerText NOTIFY chronometerChanged)
  Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
  Q_PROPERTY(bool running READ running NOTIFY changed)
  Q_PROPERTY(bool paused READ paused NOTIFY changed)
  Q_PROPERTY(bool canToggle READ canToggle NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)

 public:
  explicit FloatingTrackerController(QObject* parent = nullptr);
  ~FloatingTrackerController() override;
  void classBegin() override {}
  void componentComplete() override;

  [[nodiscard]] QString chronometerText() const { return figures_.chronometerText; }
  [[nodiscard]] QString statusLabel() const { return figures_.statusLabel; }
  [[nodiscard]] bool running() const { return figures_.running; }
  [[nodiscard]] bool paused() const { return figures_.paused; }
  [[nodiscard]] bool canToggle() const { return figures_.canToggle; }
  [[nodiscard]] bool busy() const { return figures_.busy; }

  // Clocked out: clock in (or, for a user who may start an unscheduled
  // shift, hand that to the main window); in a shift: start or end the
  // break; without attendance data: the timer's own toggle.
  Q_INVOKABLE void toggle();
  Q_INVOKABLE void openDashboard();
  Q_INVOKABLE void hide();
  // The three choices as a menu at the pointer: a menu of its own window,
  // since the strip's is too small to hold one.
  Q_INVOKABLE void openMenu();

 signals:
  // The running time alone changes every second: the bindings that show the
  // state are not evaluated again for it.
  void chronometerChanged();
  void changed();
  // An attendance failure, for the view to show over the time a few seconds.
  void messageRequested(const QString& text);

 private:
  void update();
  void onAttendance();

  AppScope* scope_ = nullptr;
  FloatingTrackerFigures figures_;
  std::optional<QString> lastError_;
  std::unique_ptr<QMenu> menu_;
};

}  // namespace corvantix
