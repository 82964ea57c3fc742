#pragma once

#include "core/settings/preferences_store.h"
#include "core/state/cubit.h"
#include "core/time/scheduler.h"
#include "data/datasources/remote/attendance_auth_service.h"

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace corvantix {

enum class ForgotPasswordStep { request, verify, reset, success };

struct ForgotPasswordState {
  Q_GADGET
  QML_VALUE_TYPE(forgotPasswordState)
  Q_PROPERTY(bool isRequest READ isRequest)
  Q_PROPERTY(bool isVerify READ isVerify)
  Q_PROPERTY(bool isReset READ isReset)
  Q_PROPERTY(bool isSuccess READ isSuccess)
  Q_PROPERTY(QString email MEMBER email)
  Q_PROPERTY(QString serviceCode MEMBER serviceCode)
  Q_PROPERTY(bool isLoading MEMBER isLoading)
  Q_PROPERTY(QString error READ errorText)
  Q_PROPERTY(bool hasError READ hasError)
  Q_PROPERTY(int resendSecondsLeft MEMBER resendSecondsLeft)
  Q_PROPERTY(QString title READ title)
  Q_PROPERTY(QString subtitle READ subtitle)
  Q_PROPERTY(QString resendText READ resendText)
  Q_PROPERTY(bool canResend READ canResend)
  Q_PROPERTY(int solidDots READ solidDots)

 public:
  ForgotPasswordStep step = ForgotPasswordStep::request;
  QString email;
  QString serviceCode;
  bool isLoading = false;
  std::optional<QString> error;
  int resendSecondsLeft = 0;  // verify step only
  QString code;               // reset step only: the verified code

  [[nodiscard]] bool isRequest() const { return step == ForgotPasswordStep::request; }
  [[nodiscard]] bool isVerify() const { return step == ForgotPasswordStep::verify; }
  [[nodiscard]] bool isReset() const { return step == ForgotPasswordStep::reset; }
  [[nodiscard]] bool isSuccess() const { return step == ForgotPasswordStep::success; }
  [[nodiscard]] QString errorText() const { return error.value_or(QString()); }
  [[nodiscard]] bool hasError() const { return error.has_value(); }
  // The header of the step.
  [[nodiscard]] QString title() const;
  [[nodiscard]] QString subtitle() const;
  // "Resend the code in 42s" while waiting or loading, else "Resend the code".
  [[nodiscard]] QString resendText() const;
  [[nodiscard]] bool canResend() const { return resendSecondsLeft == 0 && !isLoading; }
  // How many of the three step dots are solid.
  [[nodiscard]] int solidDots() const;

  friend bool operator==(const ForgotPasswordState&, const ForgotPasswordState&) = default;
};

// Password recovery: account → six-digit code → new password → done, against
// the service's three public recovery calls. Answers to requests started
// before a restart or a step back are dropped.
class ForgotPasswordCubit final : public Cubit<ForgotPasswordState> {
  Q_OBJECT
  Q_PROPERTY(corvantix::ForgotPasswordState state READ state NOTIFY stateChanged)

 public:
  static constexpr int kResendSeconds = 59;

  ForgotPasswordCubit(AttendanceAuthService& service, PreferencesStore& preferences, Scheduler& scheduler,
                      QObject* parent = nullptr);
  ~ForgotPasswordCubit() override;
  void close() override;

  Q_INVOKABLE void start(const QString& email, const QString& serviceCode);
  Q_INVOKABLE void reset() { start({}, {}); }
  Q_INVOKABLE void goBack();

  QCoro::Task<> requestCode(QString email, QString serviceCode);
  QCoro::Task<> verifyOtp(QString code);
  QCoro::Task<> resendCode();
  QCoro::Task<> resetPassword(QString confirmation, QString password);

  // The screens' calls: start the operation, follow the state.
  Q_INVOKABLE void submitRequest(const QString& email, const QString& serviceCode);
  Q_INVOKABLE void submitCode(const QString& code);
  Q_INVOKABLE void submitResend();
  Q_INVOKABLE void submitNewPassword(const QString& confirmation, const QString& password);

 private:
  [[nodiscard]] QString baseUrl() const;
  // Marks the step loading with no error; returns the generation it runs in.
  quint64 beginLoading();
  // Waits for `request`; true when it succeeded and is still current. A
  // failure leaves the step with its message (and, for a resend, the resend
  // offered again at once).
  QCoro::Task<bool> finish(QCoro::Task<> request, quint64 generation, bool resendOnFailure = false);
  void startCountdown();
  void countdownTick();
  void stopCountdown() { countdown_.reset(); }
  template <typename Change>
  void update(Change change) {
    ForgotPasswordState next = state();
    change(next);
    emitState(std::move(next));
  }

  AttendanceAuthService& service_;
  PreferencesStore& preferences_;
  Scheduler& scheduler_;
  TimerPtr countdown_;
  quint64 generation_ = 0;
};

}  // namespace corvantix

Q_DECLARE_METATYPE(corvantix::ForgotPasswordState)
