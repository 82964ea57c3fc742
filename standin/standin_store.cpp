#include "standin_store.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <stdexcept>

namespace corvantix::standin {
namespace {

std::string hex(const unsigned char* data, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 0xF];
  }
  return out;
}

std::vector<unsigned char> unhex(const std::string& text) {
  std::vector<unsigned char> out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    out.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return out;
}

std::string randomHex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no randomness");
  return hex(buffer.data(), bytes);
}

std::string pbkdf2(const std::string& password, const std::vector<unsigned char>& salt, int iterations) {
  unsigned char out[32];
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                    iterations, EVP_sha256(), sizeof out, out);
  return hex(out, sizeof out);
}

}  // namespace

// A prepared statement with bound parameters, finalised on scope exit.
struct StandinStore::Statement {
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement& bind(int i, const std::string& v) {
    sqlite3_bind_text(stmt, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind(int i, std::int64_t v) {
    sqlite3_bind_int64(stmt, i, v);
    return *this;
  }
  bool step() {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(stmt)));
    return rc == SQLITE_ROW;
  }
  std::string text(int i) {
    const auto* t = sqlite3_column_text(stmt, i);
    return t != nullptr ? reinterpret_cast<const char*>(t) : "";
  }
  std::int64_t integer(int i) { return sqlite3_column_int64(stmt, i); }
  sqlite3_stmt* stmt = nullptr;
};

StandinStore::StandinStore(const std::string& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
  exec("PRAGMA journal_mode = WAL");
  exec(
      "CREATE TABLE IF NOT EXISTS organisations (id INTEGER PRIMARY KEY, service_code TEXT UNIQUE NOT NULL, "
      "name TEXT NOT NULL)");
  exec(
      "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY, organisation_id INTEGER NOT NULL, email TEXT NOT "
      "NULL, password TEXT NOT NULL, first_name TEXT, last_name TEXT, UNIQUE(organisation_id, email))");
  exec("CREATE TABLE IF NOT EXISTS tokens (token TEXT PRIMARY KEY, user_id INTEGER NOT NULL)");
  exec(
      "CREATE TABLE IF NOT EXISTS attendance (user_id INTEGER NOT NULL, day TEXT NOT NULL, status INTEGER NOT NULL, "
      "clock_in TEXT, clock_out TEXT, break_in TEXT, worked_seconds INTEGER NOT NULL DEFAULT 0, break_seconds "
      "INTEGER NOT NULL DEFAULT 0, tracking_id INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(user_id, day))");
}

StandinStore::~StandinStore() { sqlite3_close(db_); }

void StandinStore::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : "sqlite error";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

std::string StandinStore::hashPassword(const std::string& password) {
  constexpr int kIterations = 100000;
  const std::string salt = randomHex(16);
  return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + salt + "$" + pbkdf2(password, unhex(salt), kIterations);
}

bool StandinStore::verifyPassword(const std::string& password, const std::string& stored) {
  const auto a = stored.find('$');
  const auto b = stored.find('$', a + 1);
  const auto c = stored.find('$', b + 1);
  if (a == std::string::npos || b == std::string::npos || c == std::string::npos) return false;
  const int iterations = std::stoi(stored.substr(a + 1, b - a - 1));
  const std::string expected = stored.substr(c + 1);
  const std::string actual = pbkdf2(password, unhex(stored.substr(b + 1, c - b - 1)), iterations);
  return expected.size() == actual.size() && CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

std::int64_t StandinStore::addOrganisation(const std::string& serviceCode, const std::string& name) {
  Statement(db_, "INSERT OR IGNORE INTO organisations (service_code, name) VALUES (?, ?)")
      .bind(1, serviceCode)
      .bind(2, name)
      .step();
  return *organisationByCode(serviceCode);
}

std::int64_t StandinStore::addUser(std::int64_t organisationId, const std::string& email, const std::string& password,
                                   const std::string& firstName, const std::string& lastName) {
  Statement(db_,
            "INSERT OR IGNORE INTO users (organisation_id, email, password, first_name, last_name) VALUES (?, ?, ?, ?, "
            "?)")
      .bind(1, organisationId)
      .bind(2, email)
      .bind(3, hashPassword(password))
      .bind(4, firstName)
      .bind(5, lastName)
      .step();
  Statement find(db_, "SELECT id FROM users WHERE organisation_id = ? AND email = ?");
  find.bind(1, organisationId).bind(2, email);
  return find.step() ? find.integer(0) : 0;
}

std::optional<std::int64_t> StandinStore::organisationByCode(const std::string& serviceCode) {
  Statement find(db_, "SELECT id FROM organisations WHERE service_code = ?");
  find.bind(1, serviceCode);
  if (!find.step()) return std::nullopt;
  return find.integer(0);
}

std::optional<User> StandinStore::authenticate(std::int64_t organisationId, const std::string& email,
                                               const std::string& password) {
  Statement find(db_,
                 "SELECT id, organisation_id, email, password, first_name, last_name FROM users WHERE organisation_id "
                 "= ? AND email = ?");
  find.bind(1, organisationId).bind(2, email);
  if (!find.step() || !verifyPassword(password, find.text(3))) return std::nullopt;
  return User{find.integer(0), find.integer(1), find.text(2), find.text(4), find.text(5)};
}

std::string StandinStore::issueToken(std::int64_t userId) {
  const std::string token = randomHex(32);
  Statement(db_, "INSERT INTO tokens (token, user_id) VALUES (?, ?)").bind(1, token).bind(2, userId).step();
  return token;
}

std::optional<User> StandinStore::userByToken(const std::string& token) {
  Statement find(db_,
                 "SELECT u.id, u.organisation_id, u.email, u.first_name, u.last_name FROM tokens t JOIN users u ON "
                 "u.id = t.user_id WHERE t.token = ?");
  find.bind(1, token);
  if (!find.step()) return std::nullopt;
  return User{find.integer(0), find.integer(1), find.text(2), find.text(3), find.text(4)};
}

Attendance StandinStore::attendance(std::int64_t userId, const std::string& day) {
  Statement find(db_,
                 "SELECT status, clock_in, clock_out, break_in, worked_seconds, break_seconds, tracking_id FROM "
                 "attendance WHERE user_id = ? AND day = ?");
  find.bind(1, userId).bind(2, day);
  Attendance a;
  if (find.step()) {
    a = {static_cast<int>(find.integer(0)),
         find.text(1),
         find.text(2),
         find.text(3),
         find.integer(4),
         find.integer(5),
         find.integer(6)};
  }
  return a;
}

void StandinStore::saveAttendance(std::int64_t userId, const std::string& day, const Attendance& a) {
  Statement(db_,
            "INSERT OR REPLACE INTO attendance (user_id, day, status, clock_in, clock_out, break_in, worked_seconds, "
            "break_seconds, tracking_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .bind(1, userId)
      .bind(2, day)
      .bind(3, static_cast<std::int64_t>(a.status))
      .bind(4, a.clockIn)
      .bind(5, a.clockOut)
      .bind(6, a.breakIn)
      .bind(7, a.workedSeconds)
      .bind(8, a.breakSeconds)
      .bind(9, a.trackingId)
      .step();
}

}  // namespace corvantix::standin
