#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace corvantix {

// The platform's secure credential store.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // Nothing when absent; throws when the store does not answer.
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  // Throws when the secret could not be stored.
  virtual QCoro::Task<> write(QString key, QString secret) = 0;
  virtual QCoro::Task<> remove(QString key) = 0;
};

// The desktop's keyring through QtKeychain (Secret Service on Linux,
// Keychain on macOS).
class KeychainCredentialStore final : public CredentialStore {
 public:
  explicit KeychainCredentialStore(QString service = QStringLiteral("CorvantixTracker"))
      : service_(std::move(service)) {}
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<> write(QString key, QString secret) override;
  QCoro::Task<> remove(QString key) override;

 private:
  QString service_;
};

}  // namespace corvantix
