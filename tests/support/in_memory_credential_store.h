#pragma once

#include "core/errors/exceptions.h"
#include "core/settings/credential_store.h"

#include <map>

namespace corvantix::testing {

// A credential store in memory; `available = false` makes it refuse as a
// desktop without a keyring does.
class InMemoryCredentialStore final : public CredentialStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override {
    check();
    auto it = secrets.find(key);
    co_return it == secrets.end() ? std::nullopt : std::optional<QString>(it->second);
  }
  QCoro::Task<> write(QString key, QString secret) override {
    check();
    secrets[key] = secret;
    co_return;
  }
  QCoro::Task<> remove(QString key) override {
    check();
    secrets.erase(key);
    co_return;
  }

  std::map<QString, QString> secrets;
  bool available = true;

 private:
  void check() const {
    if (!available) throw IoException(QStringLiteral("no keyring"));
  }
};

}  // namespace corvantix::testing
