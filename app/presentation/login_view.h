#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

namespace corvantix {

class AppScope;

// The two routes of the login screen: the concealed server menu, whose
// choice is saved as the service to sign in to, and the password recovery,
// whose account is handed back to the form. The screen hears what came of
// them and gets its focus back when they close.
class LoginScreenController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT

 public:
  explicit LoginScreenController(QObject* parent = nullptr) : QObject(parent) {}

  void classBegin() override {}
  void componentComplete() override;

  // Each opens its route unless one of them is open.
  Q_INVOKABLE void openServerMenu();
  Q_INVOKABLE void openPasswordRecovery(const QString& email, const QString& serviceCode);

 signals:
  // A server was chosen from the menu, by its key.
  void serverChosen(const QString& key);
  // The recovery ended with the account to sign in with.
  void accountRecovered(const QString& email, const QString& serviceCode);
  // Either route closed, however it ended.
  void routeClosed();

 private:
  static QCoro::Task<> serverMenu(QPointer<LoginScreenController> self, AppScope* scope);
  static QCoro::Task<> passwordRecovery(QPointer<LoginScreenController> self, QString email, QString serviceCode);

  AppScope* scope_ = nullptr;
  bool routeOpen_ = false;
};

}  // namespace corvantix
