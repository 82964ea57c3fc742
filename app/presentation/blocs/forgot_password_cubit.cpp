#include "presentation/blocs/forgot_password_cubit.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "core/network/attendance_api_config.h"
#include "core/validation/auth_validators.h"
#include "data/datasources/remote/attendance_auth_storage.h"
#include "presentation/blocs/auth_cubit.h"

namespace corvantix {

QString ForgotPasswordState::title() const {
  switch (step) {
    case ForgotPasswordStep::request:
      return QStringLiteral("Forgot Password");
    case ForgotPasswordStep::verify:
      return QStringLiteral("Verification code");
    case ForgotPasswordStep::reset:
      return QStringLiteral("Reset Password");
    case ForgotPasswordStep::success:
      return QStringLiteral("Password changed successfully");
  }
  return {};
}

QString ForgotPasswordState::subtitle() const {
  switch (step) {
    case ForgotPasswordStep::request:
      return QStringLiteral("Enter your account details and we'll send you a verification code.");
    case ForgotPasswordStep::verify:
      return ForgotPasswordStrings::verifySubtitle(email);
    case ForgotPasswordStep::reset:
      return QStringLiteral("Create a new password for your account.");
    case ForgotPasswordStep::success:
      return {};
  }
  return {};
}

QString ForgotPasswordState::resendText() const {
  return canResend() ? QStringLiteral("Resend the code") : ForgotPasswordStrings::resendIn(resendSecondsLeft);
}

int ForgotPasswordState::solidDots() const {
  switch (step) {
    case ForgotPasswordStep::request:
      return 1;
    case ForgotPasswordStep::verify:
      return 2;
    default:
      return 3;
  }
}

ForgotPasswordCubit::ForgotPasswordCubit(AttendanceAuthService& service, PreferencesStore& preferences,
                                         Scheduler& scheduler, QObject* parent)
    : Cubit<ForgotPasswordState>(ForgotPasswordState{}, parent),
      service_(service),
      preferences_(preferences),
      scheduler_(scheduler) {}

ForgotPasswordCubit::~ForgotPasswordCubit() = default;

void ForgotPasswordCubit::close() {
  stopCountdown();
  ++generation_;
  Cubit::close();
}

QString ForgotPasswordCubit::baseUrl() const { return serviceAddressFrom(preferences_).url; }

void ForgotPasswordCubit::start(const QString& email, const QString& serviceCode) {
  ++generation_;
  stopCountdown();
  ForgotPasswordState next;
  next.email = email;
  next.serviceCode = serviceCode;
  emitState(std::move(next));
}

void ForgotPasswordCubit::goBack() {
  const ForgotPasswordState& s = state();
  if (s.step == ForgotPasswordStep::verify) {
    ++generation_;
    stopCountdown();
    update([](ForgotPasswordState& n) {
      n.step = ForgotPasswordStep::request;
      n.isLoading = false;
      n.resendSecondsLeft = 0;
    });
  } else if (s.step == ForgotPasswordStep::reset) {
    ++generation_;
    update([](ForgotPasswordState& n) {
      n.step = ForgotPasswordStep::verify;
      n.isLoading = false;
      n.resendSecondsLeft = 0;  // "Resend the code" is offered at once
      n.code.clear();
    });
  }
}

quint64 ForgotPasswordCubit::beginLoading() {
  update([](ForgotPasswordState& n) {
    n.isLoading = true;
    n.error.reset();
  });
  return generation_;
}

QCoro::Task<bool> ForgotPasswordCubit::finish(QCoro::Task<> request, quint64 generation, bool resendOnFailure) {
  std::exception_ptr failure;
  try {
    co_await std::move(request);
  } catch (...) {
    failure = std::current_exception();
  }
  if (generation != generation_) co_return false;  // the user went back or left meanwhile
  if (failure) {
    update([&](ForgotPasswordState& n) {
      n.isLoading = false;
      if (resendOnFailure) n.resendSecondsLeft = 0;
      n.error = authFailureMessage(failure);
    });
    co_return false;
  }
  co_return true;
}

QCoro::Task<> ForgotPasswordCubit::requestCode(QString email, QString serviceCode) {
  if (state().step != ForgotPasswordStep::request || state().isLoading) co_return;
  email = email.trimmed();
  serviceCode = serviceCode.trimmed();
  update([&](ForgotPasswordState& n) {
    n.email = email;
    n.serviceCode = serviceCode;
  });
  const quint64 generation = beginLoading();
  QCoro::Task<> request = service_.forgotPassword(baseUrl(), email, serviceCode);
  if (!co_await finish(std::move(request), generation)) co_return;
  update([](ForgotPasswordState& n) {
    n.step = ForgotPasswordStep::verify;
    n.resendSecondsLeft = kResendSeconds;
    n.isLoading = false;
  });
  startCountdown();
}

void ForgotPasswordCubit::startCountdown() {
  stopCountdown();
  countdown_ = scheduler_.periodic(std::chrono::seconds(1), [this] { countdownTick(); });
}

void ForgotPasswordCubit::countdownTick() {
  if (state().step != ForgotPasswordStep::verify) {
    stopCountdown();
    return;
  }
  const int left = state().resendSecondsLeft;
  update([left](ForgotPasswordState& n) { n.resendSecondsLeft = left > 1 ? left - 1 : 0; });
  if (left <= 1) stopCountdown();
}

QCoro::Task<> ForgotPasswordCubit::verifyOtp(QString code) {
  if (state().step != ForgotPasswordStep::verify || state().isLoading) co_return;
  const quint64 generation = beginLoading();
  QCoro::Task<> request = service_.verifyOtp(baseUrl(), state().email, code, state().serviceCode);
  if (!co_await finish(std::move(request), generation)) co_return;
  stopCountdown();
  update([&](ForgotPasswordState& n) {
    n.step = ForgotPasswordStep::reset;
    n.code = code;
    n.isLoading = false;
  });
}

QCoro::Task<> ForgotPasswordCubit::resendCode() {
  if (state().step != ForgotPasswordStep::verify || state().isLoading || state().resendSecondsLeft != 0) co_return;
  const quint64 generation = beginLoading();
  QCoro::Task<> request = service_.forgotPassword(baseUrl(), state().email, state().serviceCode);
  if (!co_await finish(std::move(request), generation, true)) co_return;
  update([](ForgotPasswordState& n) {
    n.isLoading = false;
    n.resendSecondsLeft = kResendSeconds;
  });
  startCountdown();
}

QCoro::Task<> ForgotPasswordCubit::resetPassword(QString confirmation, QString password) {
  if (state().step != ForgotPasswordStep::reset || state().isLoading) co_return;
  const quint64 generation = beginLoading();
  const ForgotPasswordState& at = state();
  QCoro::Task<> request = service_.resetPassword(baseUrl(), at.email, at.code, password, confirmation, at.serviceCode);
  if (!co_await finish(std::move(request), generation)) co_return;
  update([](ForgotPasswordState& n) {
    n.step = ForgotPasswordStep::success;
    n.isLoading = false;
    n.code.clear();
  });
}

void ForgotPasswordCubit::submitRequest(const QString& email, const QString& serviceCode) {
  runDetached(requestCode(email, serviceCode), lcAuth(), QStringLiteral("recovery request"));
}

void ForgotPasswordCubit::submitCode(const QString& code) {
  runDetached(verifyOtp(code), lcAuth(), QStringLiteral("recovery code"));
}

void ForgotPasswordCubit::submitResend() { runDetached(resendCode(), lcAuth(), QStringLiteral("recovery resend")); }

void ForgotPasswordCubit::submitNewPassword(const QString& confirmation, const QString& password) {
  runDetached(resetPassword(confirmation, password), lcAuth(), QStringLiteral("recovery reset"));
}

}  // namespace corvantix
