#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace corvantix {

// The field rules and texts of the sign-in and recovery forms, for the views.
class AuthFormRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // "Required" when empty after trimming (e-mail, user name, service code).
  Q_INVOKABLE static QString requiredTrimmed(const QString& text);
  // "Required" only when empty: spaces count as content (sign-in password).
  Q_INVOKABLE static QString requiredExact(const QString& text);
  // New password: "Required" when blank, "Password error" when a rule is unmet.
  Q_INVOKABLE static QString newPasswordError(const QString& password);
  // Confirmation: "Confirm Password Field required" / "Password not match".
  Q_INVOKABLE static QString confirmationError(const QString& confirmation, const QString& password);
  // One entry per rule in order: {"text": …, "met": bool}.
  Q_INVOKABLE static QVariantList passwordRules(const QString& password);
  Q_INVOKABLE static bool isStrongPassword(const QString& password);
  Q_INVOKABLE static bool isValidOtp(const QString& code);
  // The first six digits of `text`, everything else dropped.
  Q_INVOKABLE static QString otpDigits(const QString& text);
};

// The concealed environment menu of the login logo: four quick taps (each
// within a second of the one before) together with one long press.
class EnvironmentMenuGesture : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  static constexpr qint64 kTapWindowMicros = 1'000'000;

  explicit EnvironmentMenuGesture(QObject* parent = nullptr);

  Q_INVOKABLE void tap();
  Q_INVOKABLE void longPress();
  // The same with the tap's time given (monotonic microseconds).
  void tapAt(qint64 micros);

  [[nodiscard]] int count() const { return count_; }

 signals:
  void openRequested();

 private:
  void reset();
  void open();

  int count_ = 0;
  bool longPressed_ = false;
  std::optional<qint64> lastTap_;
};

}  // namespace corvantix
