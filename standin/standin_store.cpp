#include "standin_store.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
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

std::string sha256(const std::string& text) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), out, &n, EVP_sha256(), nullptr);
  return hex(out, n);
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
  exec("PRAGMA synchronous = NORMAL");
  // One process owns the file: no file locks to take and drop per statement.
  exec("PRAGMA locking_mode = EXCLUSIVE");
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
  exec(
      "CREATE TABLE IF NOT EXISTS batches (user_id INTEGER NOT NULL, started_at INTEGER NOT NULL, ended_at INTEGER "
      "NOT NULL, tracked INTEGER, active INTEGER, idle INTEGER, mouse INTEGER, keyboard INTEGER, screenshots "
      "INTEGER, meeting INTEGER, rate INTEGER, mouse_rate INTEGER, keyboard_rate INTEGER, PRIMARY KEY(user_id, "
      "started_at, ended_at))");
  exec(
      "CREATE TABLE IF NOT EXISTS batch_receipts (id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, started_at "
      "INTEGER NOT NULL, ended_at INTEGER NOT NULL)");
  exec(
      "CREATE TABLE IF NOT EXISTS app_usage (user_id INTEGER NOT NULL, started_at INTEGER NOT NULL, type TEXT, "
      "identifier TEXT, title TEXT, focus_seconds INTEGER)");
  exec(
      "CREATE TABLE IF NOT EXISTS session_states (id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, state TEXT, "
      "occurred_at INTEGER)");
  exec(
      "CREATE TABLE IF NOT EXISTS screenshots (id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, client_capture_id "
      "TEXT NOT NULL, captured_at INTEGER, mouse INTEGER, keyboard INTEGER, file_size INTEGER, file TEXT, "
      "UNIQUE(user_id, client_capture_id))");
  exec(
      "CREATE TABLE IF NOT EXISTS screenshot_receipts (id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, "
      "client_capture_id TEXT NOT NULL)");
  exec(
      "CREATE TABLE IF NOT EXISTS reset_codes (user_id INTEGER PRIMARY KEY, code_hash TEXT NOT NULL, expires_at "
      "INTEGER NOT NULL, failures INTEGER NOT NULL DEFAULT 0)");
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

bool StandinStore::addBatch(std::int64_t userId, const Batch& b, const std::vector<AppUse>& apps,
                            const std::vector<std::pair<std::string, std::int64_t>>& states) {
  exec("BEGIN");
  try {
    Statement insert(db_,
                     "INSERT OR IGNORE INTO batches (user_id, started_at, ended_at, tracked, active, idle, mouse, "
                     "keyboard, screenshots, meeting, rate, mouse_rate, keyboard_rate) VALUES (?, ?, ?, ?, ?, ?, ?, "
                     "?, ?, ?, ?, ?, ?)");
    int i = 0;
    for (const std::int64_t v : {userId, b.startedAt, b.endedAt, b.tracked, b.active, b.idle, b.mouse, b.keyboard,
                                 b.screenshots, b.meeting, b.rate, b.mouseRate, b.keyboardRate}) {
      insert.bind(++i, v);
    }
    insert.step();
    const bool added = sqlite3_changes(db_) > 0;
    Statement(db_, "INSERT INTO batch_receipts (user_id, started_at, ended_at) VALUES (?, ?, ?)")
        .bind(1, userId)
        .bind(2, b.startedAt)
        .bind(3, b.endedAt)
        .step();
    if (added) {
      for (const AppUse& app : apps) {
        Statement(db_,
                  "INSERT INTO app_usage (user_id, started_at, type, identifier, title, focus_seconds) VALUES (?, "
                  "?, ?, ?, ?, ?)")
            .bind(1, userId)
            .bind(2, b.startedAt)
            .bind(3, app.type)
            .bind(4, app.identifier)
            .bind(5, app.title)
            .bind(6, app.focusSeconds)
            .step();
      }
      for (const auto& [state, at] : states) {
        Statement(db_, "INSERT INTO session_states (user_id, state, occurred_at) VALUES (?, ?, ?)")
            .bind(1, userId)
            .bind(2, state)
            .bind(3, at)
            .step();
      }
    }
    exec("COMMIT");
    return added;
  } catch (...) {
    exec("ROLLBACK");
    throw;
  }
}

StandinStore::Receipts StandinStore::receipts() {
  Receipts out;
  Statement perBatch(db_,
                     "SELECT user_id, started_at, COUNT(*) FROM batch_receipts GROUP BY user_id, started_at, ended_at "
                     "ORDER BY user_id, started_at");
  while (perBatch.step()) {
    out.perBatch.emplace_back(perBatch.integer(0), perBatch.integer(1), perBatch.integer(2));
    out.received += perBatch.integer(2);
    out.duplicates += perBatch.integer(2) - 1;
  }
  Statement arrivals(db_, "SELECT started_at FROM batch_receipts ORDER BY id");
  while (arrivals.step()) out.arrivals.push_back(arrivals.integer(0));
  Statement perScreenshot(db_,
                          "SELECT client_capture_id, COUNT(*) FROM screenshot_receipts GROUP BY user_id, "
                          "client_capture_id ORDER BY MIN(id)");
  while (perScreenshot.step()) out.perScreenshot.emplace_back(perScreenshot.text(0), perScreenshot.integer(1));
  return out;
}

std::vector<Batch> StandinStore::batchesBetween(std::int64_t userId, std::int64_t from, std::int64_t to) {
  Statement find(db_,
                 "SELECT started_at, ended_at, tracked, active, idle, mouse, keyboard, screenshots, meeting, rate, "
                 "mouse_rate, keyboard_rate FROM batches WHERE user_id = ? AND started_at >= ? AND started_at < ? "
                 "ORDER BY started_at");
  find.bind(1, userId).bind(2, from).bind(3, to);
  std::vector<Batch> out;
  while (find.step()) {
    out.push_back({find.integer(0), find.integer(1), find.integer(2), find.integer(3), find.integer(4), find.integer(5),
                   find.integer(6), find.integer(7), find.integer(8), find.integer(9), find.integer(10),
                   find.integer(11)});
  }
  return out;
}

std::vector<AppUse> StandinStore::appsBetween(std::int64_t userId, std::int64_t from, std::int64_t to,
                                              const std::string& type) {
  Statement find(db_,
                 "SELECT type, identifier, MAX(title), SUM(focus_seconds) AS focus FROM app_usage WHERE user_id = ? "
                 "AND started_at >= ? AND started_at < ? AND (? = 'all' OR type = ?) GROUP BY type, identifier "
                 "ORDER BY focus DESC, identifier");
  find.bind(1, userId).bind(2, from).bind(3, to).bind(4, type).bind(5, type);
  std::vector<AppUse> out;
  while (find.step()) out.push_back({find.text(0), find.text(1), find.text(2), find.integer(3)});
  return out;
}

std::vector<SessionState> StandinStore::statesBetween(std::int64_t userId, std::int64_t from, std::int64_t to) {
  Statement find(db_,
                 "SELECT id, state, occurred_at FROM session_states WHERE user_id = ? AND occurred_at >= ? AND "
                 "occurred_at < ? ORDER BY occurred_at, id");
  find.bind(1, userId).bind(2, from).bind(3, to);
  std::vector<SessionState> out;
  while (find.step()) out.push_back({find.integer(0), find.text(1), find.integer(2)});
  return out;
}

std::int64_t StandinStore::addScreenshot(const Screenshot& s) {
  Statement(db_, "INSERT INTO screenshot_receipts (user_id, client_capture_id) VALUES (?, ?)")
      .bind(1, s.userId)
      .bind(2, s.clientCaptureId)
      .step();
  Statement(db_,
            "INSERT OR IGNORE INTO screenshots (user_id, client_capture_id, captured_at, mouse, keyboard, file_size, "
            "file) VALUES (?, ?, ?, ?, ?, ?, ?)")
      .bind(1, s.userId)
      .bind(2, s.clientCaptureId)
      .bind(3, s.capturedAt)
      .bind(4, s.mouse)
      .bind(5, s.keyboard)
      .bind(6, s.fileSize)
      .bind(7, s.file)
      .step();
  Statement find(db_, "SELECT id FROM screenshots WHERE user_id = ? AND client_capture_id = ?");
  find.bind(1, s.userId).bind(2, s.clientCaptureId);
  return find.step() ? find.integer(0) : 0;
}

namespace {
constexpr const char* kScreenshotColumns =
    "SELECT id, user_id, captured_at, mouse, keyboard, file_size, client_capture_id, file FROM screenshots ";
}

std::vector<Screenshot> StandinStore::screenshots(std::int64_t userId, std::int64_t limit, std::int64_t offset) {
  Statement find(
      db_, (std::string(kScreenshotColumns) + "WHERE user_id = ? ORDER BY captured_at DESC, id DESC LIMIT ? OFFSET ?")
               .c_str());
  find.bind(1, userId).bind(2, limit).bind(3, offset);
  std::vector<Screenshot> out;
  while (find.step()) {
    out.push_back({find.integer(0), find.integer(1), find.integer(2), find.integer(3), find.integer(4), find.integer(5),
                   find.text(6), find.text(7)});
  }
  return out;
}

std::int64_t StandinStore::screenshotCount(std::int64_t userId, std::int64_t from, std::int64_t to) {
  Statement count(db_, "SELECT COUNT(*) FROM screenshots WHERE user_id = ? AND captured_at BETWEEN ? AND ?");
  count.bind(1, userId).bind(2, from).bind(3, to);
  return count.step() ? count.integer(0) : 0;
}

std::optional<Screenshot> StandinStore::screenshot(std::int64_t id) {
  Statement find(db_, (std::string(kScreenshotColumns) + "WHERE id = ?").c_str());
  find.bind(1, id);
  if (!find.step()) return std::nullopt;
  return Screenshot{find.integer(0), find.integer(1), find.integer(2), find.integer(3),
                    find.integer(4), find.integer(5), find.text(6),    find.text(7)};
}

std::optional<User> StandinStore::userByEmail(std::int64_t organisationId, const std::string& email) {
  Statement find(db_,
                 "SELECT id, organisation_id, email, first_name, last_name FROM users WHERE organisation_id = ? AND "
                 "email = ?");
  find.bind(1, organisationId).bind(2, email);
  if (!find.step()) return std::nullopt;
  return User{find.integer(0), find.integer(1), find.text(2), find.text(3), find.text(4)};
}

void StandinStore::saveResetCode(std::int64_t userId, const std::string& code, std::int64_t expiresAt) {
  Statement(db_, "INSERT OR REPLACE INTO reset_codes (user_id, code_hash, expires_at, failures) VALUES (?, ?, ?, 0)")
      .bind(1, userId)
      .bind(2, sha256(code))
      .bind(3, expiresAt)
      .step();
}

CodeCheck StandinStore::checkResetCode(std::int64_t userId, const std::string& code, std::int64_t now) {
  constexpr std::int64_t kMaxFailures = 5;
  Statement find(db_, "SELECT code_hash, expires_at, failures FROM reset_codes WHERE user_id = ?");
  find.bind(1, userId);
  if (!find.step() || find.integer(2) >= kMaxFailures) return CodeCheck::wrong;
  if (find.integer(1) <= now) return CodeCheck::expired;
  const std::string expected = find.text(0);
  const std::string actual = sha256(code);
  if (CRYPTO_memcmp(expected.data(), actual.data(), std::min(expected.size(), actual.size())) == 0 &&
      expected.size() == actual.size()) {
    return CodeCheck::ok;
  }
  Statement(db_, "UPDATE reset_codes SET failures = failures + 1 WHERE user_id = ?").bind(1, userId).step();
  return CodeCheck::wrong;
}

void StandinStore::resetPassword(std::int64_t userId, const std::string& password) {
  Statement(db_, "UPDATE users SET password = ? WHERE id = ?").bind(1, hashPassword(password)).bind(2, userId).step();
  Statement(db_, "DELETE FROM reset_codes WHERE user_id = ?").bind(1, userId).step();
  Statement(db_, "DELETE FROM tokens WHERE user_id = ?").bind(1, userId).step();
}

}  // namespace corvantix::standin
