#include "presentation/blocs/auth_cubit.h"

#include "core/async/run_detached.h"
#include "core/errors/exceptions.h"
#include "core/logging/log.h"
#include "core/network/attendance_api_config.h"
#include "core/network/network_errors.h"
#include "core/settings/testing_server_flag.h"

namespace corvantix {

QString authFailureMessage(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const AttendanceAuthException& e) {
    return e.message();
  } catch (const NetworkException& e) {
    return errorMessageFor(e);
  } catch (const TimeoutException& e) {
    return errorMessageFor(e);
  } catch (...) {
  }
  return QStringLiteral("An error occurred, please try again later");
}

AuthCubit::AuthCubit(AttendanceAuthStorage& storage, AttendanceAuthService& service, LogoutLocalCleanup& cleanup,
                     UserSessionSwitcher& switcher, QObject* parent)
    : Cubit<AuthState>(AuthState{}, parent),
      storage_(storage),
      service_(service),
      cleanup_(cleanup),
      switcher_(switcher) {
  // The stored login decides at once, before any screen is built.
  emitState(
      AuthState{storage_.isConfigured() ? AuthStateKind::AuthAuthenticated : AuthStateKind::AuthUnauthenticated, {}});
}

QCoro::Task<> AuthCubit::login(QString email, QString password, QString serviceCode) {
  emitState(AuthState{AuthStateKind::AuthLoading, {}});
  std::exception_ptr failure;
  try {
    QString baseUrl = storage_.baseUrl();
    LoggedInUser user = co_await service_.login(baseUrl, email, password, serviceCode);
    const std::optional<qint64> id = user.id;
    co_await storage_.saveUser(std::move(user));
    storage_.saveServiceCode(serviceCode.trimmed());
    // Plain statements around co_await: g++ 12 miscompiles co_await inside ?:.
    std::optional<QString> userKey;
    if (id) userKey = QString::number(*id);
    co_await switcher_.switchToUser(std::move(userKey));
    storage_.beginSignIn();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const QString message = authFailureMessage(failure);
    QString cause;
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      cause = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // The cause, not the user's input: e-mail and password are never logged.
    qCInfo(lcAuth).noquote() << "sign-in failed:" << message << (cause != message ? "(" + cause + ")" : QString());
    emitState(AuthState{AuthStateKind::AuthError, message});
    emit loginFailed(message);
    co_return;
  }
  emitState(AuthState{AuthStateKind::AuthAuthenticated, {}});
}

QCoro::Task<> AuthCubit::logout() {
  // First: answers still on their way for this sign-in are dropped from now
  // on, even those landing while the clean-up below runs.
  storage_.endSignIn();
  try {
    co_await cleanup_.clearLocalData();
  } catch (const std::exception& e) {
    qCWarning(lcAuth) << "local clean-up at sign-out failed:" << e.what();
  } catch (...) {
    qCWarning(lcAuth) << "local clean-up at sign-out failed";
  }
  try {
    co_await storage_.clear();
  } catch (const std::exception& e) {
    // The user asked to leave: they end signed out whatever the store says.
    qCWarning(lcAuth) << "clearing the stored login failed:" << e.what();
  }
  emitState(AuthState{AuthStateKind::AuthUnauthenticated, {}});
}

QCoro::Task<> AuthCubit::saveBaseUrl(QString url) {
  try {
    if (!storage_.saveBaseUrl(url)) co_return;
  } catch (const std::exception& e) {
    qCWarning(lcAuth) << "storing the service address failed:" << e.what();
    co_return;
  }
  setTestingServerFlag(AttendanceApiConfig::isTestingServer(url));
}

void AuthCubit::submitLogin(const QString& email, const QString& password, const QString& serviceCode) {
  if (state().isLoading()) return;  // a second click while signing in sends nothing
  runDetached(login(email, password, serviceCode), lcAuth(), QStringLiteral("sign-in"));
}

void AuthCubit::chooseEnvironment(const QString& key) {
  runDetached(saveBaseUrl(AttendanceApiConfig::baseUrlFor(key)), lcAuth(), QStringLiteral("environment"));
}

}  // namespace corvantix
