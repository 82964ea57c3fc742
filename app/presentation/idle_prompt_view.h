#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>

namespace corvantix {

class AppNavigator;
class AppScope;
class AppWindowCubit;
class AuthCubit;
class OneShotFrameGate;
class Scheduler;
class TimerBloc;

// "0s", "45s", "5m", "2m 5s", "1h 2m 5s": the system idle time as the prompt
// shows it.
QString activityDurationText(std::chrono::seconds duration);

// The prompt's two answers: with attendance "Working" / "Not working",
// else "Yes, I'm working" / "No, I was away".
QString idlePromptWorkingLabel(bool attendance);
QString idlePromptAwayLabel(bool attendance);

// The idle prompt's two faces from the timer state: "Are you still
// working?" with its countdown, and "Idle mode" with its running counter;
// the answers, and the word to close once the state no longer asks.
class IdlePromptController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // Given at opening: the countdown and the system idle time of that moment.
  Q_PROPERTY(int secondsAtOpening MEMBER secondsAtOpening_ NOTIFY viewChanged)
  Q_PROPERTY(qint64 systemIdleSeconds MEMBER systemIdleSeconds_ NOTIFY viewChanged)
  Q_PROPERTY(bool away READ away NOTIFY viewChanged)
  Q_PROPERTY(int remaining READ remaining NOTIFY viewChanged)
  Q_PROPERTY(double countdownFraction READ countdownFraction NOTIFY viewChanged)
  Q_PROPERTY(QString explanation READ explanation CONSTANT)
  Q_PROPERTY(QString systemIdleText READ systemIdleText NOTIFY viewChanged)
  Q_PROPERTY(QString lastMinuteText READ lastMinuteText NOTIFY viewChanged)
  Q_PROPERTY(QString chipText READ chipText NOTIFY viewChanged)
  Q_PROPERTY(QString awayText READ awayText NOTIFY viewChanged)
  Q_PROPERTY(QString workingLabel READ workingLabel NOTIFY viewChanged)
  Q_PROPERTY(QString notWorkingLabel READ notWorkingLabel NOTIFY viewChanged)

 public:
  explicit IdlePromptController(QObject* parent = nullptr);
  ~IdlePromptController() override;

  void classBegin() override {}
  void componentComplete() override;

  [[nodiscard]] bool away() const;
  [[nodiscard]] int remaining() const;
  [[nodiscard]] double countdownFraction() const;
  [[nodiscard]] static QString explanation();
  [[nodiscard]] QString systemIdleText() const {
    return activityDurationText(std::chrono::seconds(systemIdleSeconds_));
  }
  [[nodiscard]] QString lastMinuteText() const;
  [[nodiscard]] QString chipText() const;
  [[nodiscard]] QString awayText() const;
  [[nodiscard]] QString workingLabel() const;
  [[nodiscard]] QString notWorkingLabel() const;

  // "Working" / "Yes, I'm working", a click on the dialog, any key: the
  // dialog closes and the answer goes to the timer.
  Q_INVOKABLE void working();
  // "Not working" / "No, I was away": the dialog stays and turns to "Idle mode".
  Q_INVOKABLE void notWorking();

 signals:
  void viewChanged();
  // The state no longer asks for the prompt, or the user answered working.
  void closeRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onState();

  AppScope* scope_ = nullptr;

  TimerBloc* timer_ = nullptr;
  int secondsAtOpening_ = 0;
  qint64 systemIdleSeconds_ = 0;
  bool usesAttendance_ = false;
  bool asked_ = true;
  bool answered_ = false;
};

// Opens the idle prompt when the timer state asks for it while someone is
// signed in: after the next frame (a prompt asked for while the window is
// being rebuilt opens once it has settled), with the main window brought
// forward and held in front while it shows. At most one prompt is open.
// Owned by the application scope.
class IdlePromptPresenter : public QObject {
  Q_OBJECT

 public:
  IdlePromptPresenter(TimerBloc& timer, AuthCubit& auth, AppWindowCubit& window, AppNavigator& navigator,
                      Scheduler& scheduler, std::unique_ptr<OneShotFrameGate> gate, QObject* parent = nullptr);
  ~IdlePromptPresenter() override;

 private:
  // How long a window call on the way to the prompt may hold it back.
  static constexpr std::chrono::milliseconds kWindowPatience{1200};

  void onTimerState();
  QCoro::Task<> run();

  TimerBloc& timer_;
  AuthCubit& auth_;
  AppWindowCubit& window_;
  AppNavigator& navigator_;
  Scheduler& scheduler_;
  std::unique_ptr<OneShotFrameGate> gate_;
  bool open_ = false;
  bool lastIdleDialog_ = false;
  bool lastIdleAwayDialog_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvantix
