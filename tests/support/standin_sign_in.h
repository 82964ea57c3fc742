#pragma once

#include "core/network/qt_http_client.h"
#include "data/datasources/remote/attendance_auth_service.h"
#include "data/datasources/remote/attendance_auth_storage.h"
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

}  // namespace corvantix::testing
