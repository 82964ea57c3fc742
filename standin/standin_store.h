#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvantix::standin {

struct User {
  std::int64_t id = 0;
  std::int64_t organisationId = 0;
  std::string email;
  std::string firstName;
  std::string lastName;
};

// Attendance of one user on one day.
struct Attendance {
  int status = 0;  // 0 none, 1 working, 2 clocked out, 3 on break
  std::string clockIn, clockOut, breakIn;
  std::int64_t workedSeconds = 0, breakSeconds = 0;
  std::int64_t trackingId = 0;
};

// The stand-in's own SQLite file: organisations, users with hashed
// passwords, bearer tokens and attendance days. Values reach SQL only as
// bound parameters.
class StandinStore {
 public:
  explicit StandinStore(const std::string& path);
  ~StandinStore();
  StandinStore(const StandinStore&) = delete;
  StandinStore& operator=(const StandinStore&) = delete;

  std::int64_t addOrganisation(const std::string& serviceCode, const std::string& name);
  std::int64_t addUser(std::int64_t organisationId, const std::string& email, const std::string& password,
                       const std::string& firstName, const std::string& lastName);
  std::optional<std::int64_t> organisationByCode(const std::string& serviceCode);
  // The user when the password matches.
  std::optional<User> authenticate(std::int64_t organisationId, const std::string& email, const std::string& password);
  std::string issueToken(std::int64_t userId);
  std::optional<User> userByToken(const std::string& token);

  Attendance attendance(std::int64_t userId, const std::string& day);
  void saveAttendance(std::int64_t userId, const std::string& day, const Attendance& attendance);

  // Stored password form: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
  static std::string hashPassword(const std::string& password);
  static bool verifyPassword(const std::string& password, const std::string& stored);

 private:
  struct Statement;
  void exec(const char* sql);
  sqlite3* db_ = nullptr;
};

}  // namespace corvantix::standin
