#pragma once

#include "core/util/one_shot_frame_gate.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>

#include <QCoro/QCoroTask>

#include <memory>

namespace corvantix {

class AppScope;

// A gate that runs a callback after the next frame of the scope's window
// (or after 300 ms).
std::unique_ptr<OneShotFrameGate> makeFrameGate(AppScope& scope);

// What the root view shows and does around sign-in: the screen choice, and
// the window's layout for the auth state with the reset of the signed-in
// state machines at sign-out. Lives as long as the AppRootShell view that
// creates it.
class AppRootShellController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)

 public:
  enum Screen { Login, Home, Floating };
  Q_ENUM(Screen)

  explicit AppRootShellController(QObject* parent = nullptr);
  ~AppRootShellController() override;

  void classBegin() override;
  void componentComplete() override;

  [[nodiscard]] Screen screen() const { return screen_; }

 signals:
  void screenChanged();

 private:
  void onAuthState();
  void syncWindowForAuth();
  void updateScreen();

  AppScope* scope_ = nullptr;
  Screen screen_ = Login;
  std::unique_ptr<OneShotFrameGate> firstFrameGate_;
};

// Watches every pointer press in the window (the press still reaches its
// target) and drops the hold on top that the window takes after the system
// resumes.
class ResumeSpotlightDismisser : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT

 public:
  explicit ResumeSpotlightDismisser(QObject* parent = nullptr) : QObject(parent) {}
  void classBegin() override {}
  void componentComplete() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AppScope* scope_ = nullptr;
};

// The signed-in main window: tab selection with window sizing, the version
// label, reconnection, minimise/close and the log-out flow.
class HomeShellController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(Tab selectedTab READ selectedTab NOTIFY selectedTabChanged)
  Q_PROPERTY(QString versionText READ versionText NOTIFY versionChanged)
  Q_PROPERTY(QString versionTooltip READ versionTooltip NOTIFY versionChanged)

 public:
  // The five tabs, in the order of the side navigation.
  enum class Tab { Attendance, Activity, Shots, Permissions, MyDay };
  Q_ENUM(Tab)

  explicit HomeShellController(QObject* parent = nullptr);
  ~HomeShellController() override;

  void classBegin() override {}
  void componentComplete() override;

  [[nodiscard]] Tab selectedTab() const { return selectedTab_; }
  // "v1.2.3" and "Version 1.2.3"; both empty while the version is unknown.
  [[nodiscard]] QString versionText() const;
  [[nodiscard]] QString versionTooltip() const;

  // By the tab's place in the side navigation.
  Q_INVOKABLE void selectTab(int index);
  Q_INVOKABLE void minimize();
  Q_INVOKABLE void close();
  Q_INVOKABLE void confirmLogout();

 signals:
  void selectedTabChanged();
  void versionChanged();
  // The tab screens follow these.
  void activityReloadRequested();
  void shotsReloadRequested();
  void permissionsRefreshRequested();

 private:
  void syncWindowSizeForTab();
  void onConnectivity();
  static QCoro::Task<> logoutFlow(std::shared_ptr<bool> mounted, AppScope* scope);

  AppScope* scope_ = nullptr;
  Tab selectedTab_ = Tab::Attendance;
  QString version_;
  bool wasOffline_ = false;
  std::unique_ptr<OneShotFrameGate> firstFrameGate_;
  std::shared_ptr<bool> mounted_ = std::make_shared<bool>(true);
};

}  // namespace corvantix
