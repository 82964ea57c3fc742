#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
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

// One activity batch as received; times are seconds since the epoch.
struct Batch {
  std::int64_t startedAt = 0, endedAt = 0;
  std::int64_t tracked = 0, active = 0, idle = 0, mouse = 0, keyboard = 0, screenshots = 0, meeting = 0;
  std::int64_t rate = 0, mouseRate = 0, keyboardRate = 0;

  // Adds the counts of another batch (times and rates stay).
  Batch& operator+=(const Batch& other) {
    tracked += other.tracked;
    active += other.active;
    idle += other.idle;
    mouse += other.mouse;
    keyboard += other.keyboard;
    screenshots += other.screenshots;
    meeting += other.meeting;
    return *this;
  }
};

struct AppUse {
  std::string type, identifier, title;
  std::int64_t focusSeconds = 0;
};

struct SessionState {
  std::int64_t id = 0;
  std::string state;
  std::int64_t occurredAt = 0;
};

struct Screenshot {
  std::int64_t id = 0, userId = 0, capturedAt = 0, mouse = 0, keyboard = 0, fileSize = 0;
  std::string clientCaptureId, file;
};

enum class CodeCheck { ok, wrong, expired };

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

  // Returns false when the same user already sent a batch for the same
  // interval: a re-sent batch is kept once. Every receipt is recorded.
  bool addBatch(std::int64_t userId, const Batch& batch, const std::vector<AppUse>& apps,
                const std::vector<std::pair<std::string, std::int64_t>>& states);
  struct Receipts {
    std::int64_t received = 0, duplicates = 0;
    std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> perBatch;  // user, start, times received
    std::vector<std::int64_t> arrivals;                                          // starts in order of receipt
    std::vector<std::pair<std::string, std::int64_t>> perScreenshot;             // capture id, times received
  };
  Receipts receipts();
  std::vector<Batch> batchesBetween(std::int64_t userId, std::int64_t from, std::int64_t to);
  // Focus time per (type, identifier) between two instants, longest first.
  std::vector<AppUse> appsBetween(std::int64_t userId, std::int64_t from, std::int64_t to, const std::string& type);
  std::vector<SessionState> statesBetween(std::int64_t userId, std::int64_t from, std::int64_t to);

  // Returns the screenshot's id; a re-sent capture id keeps the first one.
  std::int64_t addScreenshot(const Screenshot& screenshot);
  std::vector<Screenshot> screenshots(std::int64_t userId, std::int64_t limit, std::int64_t offset);
  // Screenshots captured in [from, to]; all of the user's by default.
  std::int64_t screenshotCount(std::int64_t userId, std::int64_t from = std::numeric_limits<std::int64_t>::min(),
                               std::int64_t to = std::numeric_limits<std::int64_t>::max());
  std::optional<Screenshot> screenshot(std::int64_t id);

  std::optional<User> userByEmail(std::int64_t organisationId, const std::string& email);
  // Replaces any earlier code of the user.
  void saveResetCode(std::int64_t userId, const std::string& code, std::int64_t expiresAt);
  // A wrong code counts against the stored one; after five it is void.
  CodeCheck checkResetCode(std::int64_t userId, const std::string& code, std::int64_t now);
  // New password, code used up, every token of the user revoked.
  void resetPassword(std::int64_t userId, const std::string& password);

  // Stored password form: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
  static std::string hashPassword(const std::string& password);
  static bool verifyPassword(const std::string& password, const std::string& stored);

 private:
  struct Statement;
  void exec(const char* sql);
  sqlite3* db_ = nullptr;
};

}  // namespace corvantix::standin
