#include "presentation/auth_form_rules.h"

#include "core/network/attendance_api_config.h"

#include "core/validation/auth_validators.h"

#include <QDeadlineTimer>
#include <QVariantMap>

#include <algorithm>

namespace corvantix {

QString AuthFormRules::requiredTrimmed(const QString& text) {
  return text.trimmed().isEmpty() ? QStringLiteral("Required") : QString();
}

QString AuthFormRules::requiredExact(const QString& text) {
  return text.isEmpty() ? QStringLiteral("Required") : QString();
}

QString AuthFormRules::newPasswordError(const QString& password) {
  if (password.trimmed().isEmpty()) return QStringLiteral("Required");
  return AuthValidators::isStrongPassword(password) ? QString() : QStringLiteral("Password error");
}

QString AuthFormRules::confirmationError(const QString& confirmation, const QString& password) {
  if (confirmation.trimmed().isEmpty()) return QStringLiteral("Confirm Password Field required");
  return AuthValidators::passwordsMatch(confirmation, password) ? QString() : QStringLiteral("Password not match");
}

QVariantList AuthFormRules::passwordRules(const QString& password) {
  const auto unmet = AuthValidators::unmetPasswordRules(password);
  QVariantList rows;
  for (PasswordRule rule : {PasswordRule::minLength, PasswordRule::uppercase, PasswordRule::lowercase,
                            PasswordRule::digit, PasswordRule::special}) {
    const bool met = std::find(unmet.begin(), unmet.end(), rule) == unmet.end();
    rows.append(QVariantMap{{QStringLiteral("text"), AuthValidators::message(rule)}, {QStringLiteral("met"), met}});
  }
  return rows;
}

bool AuthFormRules::isStrongPassword(const QString& password) { return AuthValidators::isStrongPassword(password); }

bool AuthFormRules::isValidOtp(const QString& code) { return AuthValidators::isValidOtp(code); }

QString AuthFormRules::otpDigits(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    if (digits.size() == 6) break;
  }
  return digits;
}

EnvironmentMenuGesture::EnvironmentMenuGesture(QObject* parent) : QObject(parent) {}

void EnvironmentMenuGesture::tap() { tapAt(QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs() / 1000); }

void EnvironmentMenuGesture::tapAt(qint64 micros) {
  if (!lastTap_ || micros - *lastTap_ > kTapWindowMicros) reset();
  ++count_;
  lastTap_ = micros;
  if (count_ == 4 && longPressed_) open();
}

void EnvironmentMenuGesture::longPress() {
  longPressed_ = true;
  if (count_ == 4) open();
}

void EnvironmentMenuGesture::open() {
  reset();
  // An environment the administrator fixed has no menu to change it.
  if (AttendanceApiConfig::systemSettings().locked) return;
  emit openRequested();
}

void EnvironmentMenuGesture::reset() {
  count_ = 0;
  longPressed_ = false;
}

}  // namespace corvantix
