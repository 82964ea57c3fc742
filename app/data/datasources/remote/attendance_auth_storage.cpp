#include "data/datasources/remote/attendance_auth_storage.h"

#include "core/logging/log.h"
#include "core/network/attendance_api_config.h"

namespace corvantix {

QCoro::Task<std::shared_ptr<AttendanceAuthStorage>> AttendanceAuthStorage::create(
    PreferencesStore& preferences, std::shared_ptr<CredentialStore> credentials) {
  std::shared_ptr<AttendanceAuthStorage> storage(new AttendanceAuthStorage(preferences, std::move(credentials)));
  try {
    storage->token_ = co_await storage->credentials_->read(QString::fromLatin1(kTokenKey));
  } catch (const std::exception& e) {
    qCWarning(lcHttp) << "credential store unavailable:" << e.what();
  }
  // An earlier release kept the token inside the login record.
  if (auto user = storage->getUser(); user && user->token && !user->token->isEmpty()) {
    co_await storage->saveUser(*user);
  }
  co_return storage;
}

ServiceAddress serviceAddressFrom(const PreferencesStore& preferences) {
  const std::optional<QString> system = AttendanceApiConfig::systemBaseUrl();
  if (AttendanceApiConfig::systemSettings().locked) {
    return {system.value_or(AttendanceApiConfig::productionBaseUrl()), QStringLiteral("fixed by the administrator")};
  }
  if (auto own = preferences.getString(QString::fromLatin1(AttendanceAuthStorage::kBaseUrlKey))) {
    return {*own, QStringLiteral("the user's choice")};
  }
  if (system) return {*system, QStringLiteral("the administrator's file")};
  return {AttendanceApiConfig::productionBaseUrl(), QStringLiteral("built in")};
}

QString AttendanceAuthStorage::baseUrl() const { return serviceAddressFrom(preferences_).url; }

QString AttendanceAuthStorage::language() const {
  return preferences_.getString(QString::fromLatin1(kLanguageKey)).value_or(QStringLiteral("en"));
}

QString AttendanceAuthStorage::serviceCode() const {
  return preferences_.getString(QString::fromLatin1(kServiceCodeKey)).value_or(QString());
}

std::optional<LoggedInUser> AttendanceAuthStorage::getUser() const {
  const auto text = preferences_.getString(QString::fromLatin1(kUserKey));
  if (!text) return std::nullopt;
  auto user = LoggedInUser::fromJsonText(*text);
  if (user && token_) user->token = token_;
  return user;
}

bool AttendanceAuthStorage::isConfigured() const {
  const auto user = getUser();
  return user && user->token && !user->token->trimmed().isEmpty();
}

bool AttendanceAuthStorage::saveBaseUrl(const QString& url) {
  if (AttendanceApiConfig::systemSettings().locked) {
    qCInfo(lcAuth) << "the service address is fixed by the administrator; not changed";
    return false;
  }
  preferences_.setString(QString::fromLatin1(kBaseUrlKey), url);
  return true;
}

void AttendanceAuthStorage::saveServiceCode(const QString& code) {
  preferences_.setString(QString::fromLatin1(kServiceCodeKey), code);
}

QCoro::Task<> AttendanceAuthStorage::saveUser(LoggedInUser user) {
  token_ = user.token;
  if (user.token) {
    try {
      co_await credentials_->write(QString::fromLatin1(kTokenKey), *user.token);
    } catch (const std::exception& e) {
      // Kept in memory only: never in the preferences in the clear.
      qCWarning(lcHttp) << "the access token is kept for this run only:" << e.what();
    }
  }
  preferences_.setString(QString::fromLatin1(kUserKey), QString::fromStdString(user.toJson().dump()));
}

QCoro::Task<> AttendanceAuthStorage::clear() {
  token_.reset();
  preferences_.remove(QString::fromLatin1(kUserKey));
  preferences_.remove(QString::fromLatin1(kServiceCodeKey));
  try {
    co_await credentials_->remove(QString::fromLatin1(kTokenKey));
  } catch (const std::exception& e) {
    qCWarning(lcHttp) << "could not remove the access token:" << e.what();
  }
}

}  // namespace corvantix
