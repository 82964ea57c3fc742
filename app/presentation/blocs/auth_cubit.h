#pragma once

#include <QtQml/qqmlregistration.h>

#include "core/state/cubit.h"
#include "data/datasources/local/user_session_switcher.h"
#include "data/datasources/remote/attendance_auth_service.h"
#include "data/datasources/remote/attendance_auth_storage.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>

namespace corvantix {

class AuthStateKinds {
  Q_GADGET

 public:
  enum Kind { AuthInitial, AuthLoading, AuthAuthenticated, AuthUnauthenticated, AuthError };
  Q_ENUM(Kind)
};
using AuthStateKind = AuthStateKinds::Kind;

struct AuthState {
  Q_GADGET
  QML_VALUE_TYPE(authState)
  Q_PROPERTY(corvantix::AuthStateKinds::Kind kind MEMBER kind)
  Q_PROPERTY(QString message MEMBER message)
  Q_PROPERTY(bool isLoading READ isLoading)
  Q_PROPERTY(bool isAuthenticated READ isAuthenticated)

 public:
  AuthStateKind kind = AuthStateKind::AuthInitial;
  // Only for AuthError: the sentence to show.
  QString message;

  [[nodiscard]] bool isLoading() const { return kind == AuthStateKind::AuthLoading; }
  [[nodiscard]] bool isAuthenticated() const { return kind == AuthStateKind::AuthAuthenticated; }
  friend bool operator==(const AuthState&, const AuthState&) = default;
};

// The sentence a sign-in or recovery screen shows for a failure: the
// refusal's own text, the network texts, or a fixed fallback.
QString authFailureMessage(const std::exception_ptr& failure);

// Who is signed in: decides at construction from the stored login, signs in
// against the attendance service and signs out.
class AuthCubit final : public Cubit<AuthState> {
  Q_OBJECT
  Q_PROPERTY(corvantix::AuthState state READ state NOTIFY stateChanged)

 public:
  AuthCubit(AttendanceAuthStorage& storage, AttendanceAuthService& service, LogoutLocalCleanup& cleanup,
            UserSessionSwitcher& switcher, QObject* parent = nullptr);

  QCoro::Task<> login(QString email, QString password, QString serviceCode);
  QCoro::Task<> logout();
  QCoro::Task<> saveBaseUrl(QString url);

  // One call per control: the screens start these and follow the state.
  Q_INVOKABLE void submitLogin(const QString& email, const QString& password, const QString& serviceCode);
  Q_INVOKABLE void chooseEnvironment(const QString& key);

 signals:
  // A sign-in attempt failed; emitted even when the message repeats.
  void loginFailed(const QString& message);

 private:
  AttendanceAuthStorage& storage_;
  AttendanceAuthService& service_;
  LogoutLocalCleanup& cleanup_;
  UserSessionSwitcher& switcher_;
};

}  // namespace corvantix

Q_DECLARE_METATYPE(corvantix::AuthState)
