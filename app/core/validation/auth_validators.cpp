#include "core/validation/auth_validators.h"

#include <QRegularExpression>

namespace corvantix {

bool AuthValidators::isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

bool AuthValidators::isValidOtp(const QString& text) {
  static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
  return sixDigits.match(text).hasMatch();
}

std::vector<PasswordRule> AuthValidators::unmetPasswordRules(const QString& password) {
  static const QString kSpecial = QStringLiteral("!@#$%^&*(),.?\":{}|<>~");
  const auto any = [&password](auto predicate) { return std::any_of(password.begin(), password.end(), predicate); };
  std::vector<PasswordRule> unmet;
  if (password.size() < 8) unmet.push_back(PasswordRule::minLength);
  if (!any([](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); })) {
    unmet.push_back(PasswordRule::uppercase);
  }
  if (!any([](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); })) {
    unmet.push_back(PasswordRule::lowercase);
  }
  if (!any([](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); })) {
    unmet.push_back(PasswordRule::digit);
  }
  if (!any([](QChar c) { return kSpecial.contains(c); })) unmet.push_back(PasswordRule::special);
  return unmet;
}

QString AuthValidators::message(PasswordRule rule) {
  switch (rule) {
    case PasswordRule::minLength:
      return QStringLiteral("be at least 8 characters long.");
    case PasswordRule::uppercase:
      return QStringLiteral("contain at least one uppercase letter.");
    case PasswordRule::lowercase:
      return QStringLiteral("contain at least one lowercase letter.");
    case PasswordRule::digit:
      return QStringLiteral("contain at least one numeric character (0-9).");
    case PasswordRule::special:
      break;
  }
  return QStringLiteral("contain at least one special character (e.g., !, @, #, $).");
}

}  // namespace corvantix
