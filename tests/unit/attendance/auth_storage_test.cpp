#include "data/datasources/remote/attendance_auth_storage.h"
#include "in_memory_credential_store.h"
#include "in_memory_preferences_store.h"
#include "task_runner.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::runToCompletion;

LoggedInUser ana() {
  LoggedInUser user;
  user.id = 7;
  user.firstName = QStringLiteral("Ana");
  user.token = QStringLiteral("tok-123");
  return user;
}

TEST(AttendanceAuthStorageTest, TokenLivesInTheCredentialStoreNeverInThePreferences) {
  testing::InMemoryPreferencesStore preferences;
  auto keyring = std::make_shared<testing::InMemoryCredentialStore>();
  auto storage = runToCompletion(AttendanceAuthStorage::create(preferences, keyring));
  EXPECT_FALSE(storage->isConfigured());
  EXPECT_EQ(storage->language(), "en");
  storage->saveServiceCode("ACME");
  runToCompletion(storage->saveUser(ana()));
  EXPECT_TRUE(storage->isConfigured());
  EXPECT_FALSE(preferences.getString("attendance_user_obj")->contains("tok-123"));
  EXPECT_EQ(keyring->secrets.begin()->second, "tok-123");

  // A later run reads the token back once.
  auto again = runToCompletion(AttendanceAuthStorage::create(preferences, keyring));
  EXPECT_EQ(again->token(), QStringLiteral("tok-123"));
  EXPECT_EQ(again->getUser()->displayName(), "Ana");

  again->saveBaseUrl("https://attendance.example/api/application/");
  runToCompletion(again->clear());
  EXPECT_FALSE(again->isConfigured());
  EXPECT_EQ(again->serviceCode(), "");
  EXPECT_TRUE(keyring->secrets.empty());
  EXPECT_EQ(again->baseUrl(), "https://attendance.example/api/application/") << "sign-out keeps the environment";
}

TEST(AttendanceAuthStorageTest, WithoutAKeyringTheTokenStaysInMemoryOnly) {
  testing::InMemoryPreferencesStore preferences;
  auto keyring = std::make_shared<testing::InMemoryCredentialStore>();
  keyring->available = false;
  auto storage = runToCompletion(AttendanceAuthStorage::create(preferences, keyring));
  runToCompletion(storage->saveUser(ana()));
  EXPECT_TRUE(storage->isConfigured()) << "usable for this run";
  EXPECT_FALSE(preferences.getString("attendance_user_obj")->contains("tok-123"));
  auto nextRun = runToCompletion(AttendanceAuthStorage::create(preferences, keyring));
  EXPECT_FALSE(nextRun->isConfigured()) << "signed in again after a restart";
}

TEST(AttendanceAuthStorageTest, ALegacyTokenInTheRecordMovesToTheKeyring) {
  testing::InMemoryPreferencesStore preferences;
  preferences.setString("attendance_user_obj", R"({"id": 3, "first_name": "Bo", "token": "old-token"})");
  auto keyring = std::make_shared<testing::InMemoryCredentialStore>();
  auto storage = runToCompletion(AttendanceAuthStorage::create(preferences, keyring));
  EXPECT_EQ(storage->token(), QStringLiteral("old-token"));
  EXPECT_TRUE(storage->isConfigured());
  EXPECT_FALSE(preferences.getString("attendance_user_obj")->contains("old-token"));
  EXPECT_EQ(keyring->secrets.begin()->second, "old-token");
}

}  // namespace
}  // namespace corvantix
