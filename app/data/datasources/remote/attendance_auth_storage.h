#pragma once

#include "core/settings/credential_store.h"
#include "core/settings/preferences_store.h"
#include "data/models/logged_in_user.h"
#include "domain/repositories/sign_in_state.h"

#include <memory>

namespace corvantix {

// The service address in use and where it comes from: the user's choice,
// unless the administrator fixed it; then the administrator's; then the
// build's production address.
struct ServiceAddress {
  QString url;
  QString source;  // "the user's choice", "the administrator's file", ...
};
ServiceAddress serviceAddressFrom(const PreferencesStore& preferences);

// The chosen environment, language, service code and login record in the
// preferences; the access token in the credential store, read once and then
// kept in memory. Where no credential store answers, the token lives in
// memory only (the user signs in again after a restart) — it is never
// written to disk in the clear.
class AttendanceAuthStorage : public SignInState {
 public:
  static constexpr const char* kBaseUrlKey = "attendance_api_base_url";
  static constexpr const char* kLanguageKey = "attendance_api_lang";
  static constexpr const char* kServiceCodeKey = "attendance_service_code";
  static constexpr const char* kUserKey = "attendance_user_obj";
  static constexpr const char* kTokenKey = "access_token";

  // Reads the token; moves a token left inside a login record by an earlier
  // release into the credential store.
  static QCoro::Task<std::shared_ptr<AttendanceAuthStorage>> create(PreferencesStore& preferences,
                                                                    std::shared_ptr<CredentialStore> credentials);

  [[nodiscard]] QString baseUrl() const;
  [[nodiscard]] QString language() const;
  [[nodiscard]] QString serviceCode() const;
  [[nodiscard]] std::optional<QString> token() const { return token_; }
  [[nodiscard]] std::optional<LoggedInUser> getUser() const;
  [[nodiscard]] bool isConfigured() const override;

  // False (nothing stored) when the administrator fixed the address.
  bool saveBaseUrl(const QString& url);
  void saveServiceCode(const QString& code);
  QCoro::Task<> saveUser(LoggedInUser user);
  QCoro::Task<> clear();

  // Which sign-in this is: raised the moment a sign-out begins, before
  // anything is cleared, and again when the next sign-in succeeds. Work
  // started under one sign-in compares it before acting on an answer that
  // comes later; work started while signed out acts on nothing.
  [[nodiscard]] quint64 signInGeneration() const { return generation_; }
  [[nodiscard]] bool signedOut() const { return signedOut_; }
  void endSignIn() {
    ++generation_;
    signedOut_ = true;
  }
  void beginSignIn() {
    ++generation_;
    signedOut_ = false;
  }

 private:
  AttendanceAuthStorage(PreferencesStore& preferences, std::shared_ptr<CredentialStore> credentials)
      : preferences_(preferences), credentials_(std::move(credentials)) {}

  PreferencesStore& preferences_;
  std::shared_ptr<CredentialStore> credentials_;
  std::optional<QString> token_;
  quint64 generation_ = 0;
  bool signedOut_ = false;
};

}  // namespace corvantix
