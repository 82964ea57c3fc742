// The login record kept in the preferences, as read at start-up (an earlier
// release kept the token inside it: that token is moved to the credential
// store and must not stay in the record).

#include "../support/in_memory_credential_store.h"
#include "../support/in_memory_preferences_store.h"
#include "data/datasources/remote/attendance_auth_storage.h"
#include "fuzz_support.h"

using namespace corvantix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ensureApplication();
  testing::InMemoryPreferencesStore preferences;
  const QString key = QString::fromLatin1(AttendanceAuthStorage::kUserKey);
  preferences.setString(key, QString::fromUtf8(fuzz::bytesOf(data, size)));
  auto credentials = std::make_shared<testing::InMemoryCredentialStore>();
  const auto storage = QCoro::waitFor(AttendanceAuthStorage::create(preferences, credentials));
  (void)storage->isConfigured();
  if (const auto stored = preferences.getString(key); stored && !credentials->secrets.empty()) {
    const auto record = LoggedInUser::fromJsonText(*stored);
    if (record && record->token) __builtin_trap();
  }
  return 0;
}
