#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace corvantix {

enum class PasswordRule { minLength, uppercase, lowercase, digit, special };

class AuthValidators {
 public:
  static bool isBlank(const std::optional<QString>& text);
  // Exactly six digits.
  static bool isValidOtp(const QString& text);
  static bool passwordsMatch(const QString& a, const QString& b) { return a == b; }
  // The rules not met, in rule order.
  static std::vector<PasswordRule> unmetPasswordRules(const QString& password);
  static bool isStrongPassword(const QString& password) { return unmetPasswordRules(password).empty(); }
  // What the requirements box lists for a rule.
  static QString message(PasswordRule rule);
};

class ForgotPasswordStrings {
 public:
  static QString verifySubtitle(const QString& email) {
    return QStringLiteral("Please enter a 6-digit code sent to ") + email;
  }
  static QString resendIn(int seconds) { return QStringLiteral("Resend the code in %1s").arg(seconds); }
};

}  // namespace corvantix
