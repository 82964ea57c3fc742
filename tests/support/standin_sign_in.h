#pragma once

#include "core/network/qt_http_client.h"
#include "data/datasources/remote/attendance_auth_service.h"
#include "data/datasources/remote/attendance_auth_storage.h"
#include "in_memory_credential_store.h"
#include "standin_process.h"
#include "task_runner.h"
#include "virtual_clock.h"

namespace corvantix::testing {

// Signs in to the stand-in and keeps the login in `storage` as the sign-in
// screen does: base URL, service code and the user with its token.
inline LoggedInUser signInToStandin(const StandinProcess& standin, AttendanceAuthStorage& storage,
                                    const QString& email = QStringLiteral("demo@corvantix.test"),
                                    const QString& password = QStringLiteral("Demo-Pass1!")) {
  VirtualClock clock;
  AttendanceAuthService auth(std::make_unique<QtHttpClient>(), clock);
  const LoggedInUser user = runToCompletion(auth.login(standin.baseUrl(), email, password, QStringLiteral("DEMO")));
  storage.saveBaseUrl(standin.baseUrl());
  storage.saveServiceCode(QStringLiteral("DEMO"));
  runToCompletion(storage.saveUser(user));
  return user;
}

// The login a worker process is given: the service at `baseUrl` and the
// token in $CORVANTIX_TOKEN, kept in `preferences` and a credential store in
// memory.
inline std::shared_ptr<AttendanceAuthStorage> workerLogin(PreferencesStore& preferences, const QString& baseUrl) {
  auto storage =
      runToCompletion(AttendanceAuthStorage::create(preferences, std::make_shared<InMemoryCredentialStore>()));
  storage->saveBaseUrl(baseUrl);
  storage->saveServiceCode(QStringLiteral("DEMO"));
  LoggedInUser user;
  user.token = qEnvironmentVariable("CORVANTIX_TOKEN");
  runToCompletion(storage->saveUser(user));
  return storage;
}

}  // namespace corvantix::testing
