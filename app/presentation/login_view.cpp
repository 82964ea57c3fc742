#include "presentation/login_view.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "presentation/app_navigator.h"
#include "presentation/app_scope.h"
#include "presentation/blocs/auth_cubit.h"

namespace corvantix {

void LoginScreenController::componentComplete() {
  scope_ = AppScope::of(this);
  if (scope_ == nullptr) qCWarning(lcState) << "login screen without an application scope";
}

void LoginScreenController::openServerMenu() {
  if (scope_ == nullptr || routeOpen_) return;
  routeOpen_ = true;
  runDetached(serverMenu(this, scope_), lcAuth(), QStringLiteral("server menu"));
}

void LoginScreenController::openPasswordRecovery(const QString& email, const QString& serviceCode) {
  if (scope_ == nullptr || routeOpen_) return;
  routeOpen_ = true;
  runDetached(passwordRecovery(this, email.trimmed(), serviceCode.trimmed()), lcAuth(),
              QStringLiteral("password recovery"));
}

QCoro::Task<> LoginScreenController::serverMenu(QPointer<LoginScreenController> self, AppScope* scope) {
  const QVariant answer = co_await AppNavigator::instance().open(QStringLiteral("serverMenu"));
  // The choice counts even when the screen has gone meanwhile.
  const QString key = answer.toString();
  if (!key.isEmpty()) scope->auth()->chooseEnvironment(key);
  if (!self) co_return;
  self->routeOpen_ = false;
  if (!key.isEmpty()) emit self->serverChosen(key);
  emit self->routeClosed();
}

QCoro::Task<> LoginScreenController::passwordRecovery(QPointer<LoginScreenController> self, QString email,
                                                      QString serviceCode) {
  QVariantMap properties;
  properties.insert(QStringLiteral("initialEmail"), email);
  properties.insert(QStringLiteral("initialServiceCode"), serviceCode);
  const QVariant answer = co_await AppNavigator::instance().open(QStringLiteral("forgotPassword"), properties);
  if (!self) co_return;
  self->routeOpen_ = false;
  const QVariantMap account = answer.toMap();
  if (!account.isEmpty()) {
    emit self->accountRecovered(account.value(QStringLiteral("email")).toString(),
                                account.value(QStringLiteral("serviceCode")).toString());
  }
  emit self->routeClosed();
}

}  // namespace corvantix
