#include "service.h"

#include <nlohmann/json.hpp>

#include <openssl/rand.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace corvantix::standin {
namespace {

using nlohmann::json;

const char* kPrefix = R"(/(?:production|preproduction|testing|try|new)/api/application/)";
constexpr std::int64_t kSlotSeconds = 15 * 60;

std::string formatLocal(std::int64_t epoch, const char* format) {
  const std::time_t t = static_cast<std::time_t>(epoch);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buffer[40];
  std::strftime(buffer, sizeof buffer, format, &tm);
  return buffer;
}

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }
std::string localNow(const char* format) { return formatLocal(now(), format); }

// The server's wall-clock time with its offset, e.g. 2026-01-02T09:00:00+01:00.
std::string isoLocal(std::int64_t epoch) {
  std::string text = formatLocal(epoch, "%Y-%m-%dT%H:%M:%S%z");
  text.insert(text.size() - 2, ":");
  return text;
}

// "yyyy-MM-ddTHH:mm:ssZ" (UTC) → seconds since the epoch.
std::optional<std::int64_t> parseUtc(const json& value) {
  if (!value.is_string()) return std::nullopt;
  std::tm tm{};
  char zone = 0;
  const std::string text = value.get<std::string>();
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec, &zone) != 7 ||
      zone != 'Z') {
    return std::nullopt;
  }
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return static_cast<std::int64_t>(timegm(&tm));
}

// Local midnight today and tomorrow.
std::pair<std::int64_t, std::int64_t> today() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  tm.tm_isdst = -1;
  const std::int64_t start = std::mktime(&tm);
  tm.tm_mday += 1;
  tm.tm_isdst = -1;
  return {start, std::mktime(&tm)};
}

std::int64_t secondsOfDay(const std::string& hhmmss) {
  if (hhmmss.size() < 5) return 0;
  std::int64_t seconds = std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(3, 2)) * 60;
  if (hhmmss.size() >= 8) seconds += std::stoi(hhmmss.substr(6, 2));
  return seconds;
}

std::int64_t percent(double part, double whole) {
  if (whole <= 0) return 0;
  return std::clamp<std::int64_t>(std::llround(part / whole * 100.0), 0, 100);
}

// With the charset named, cpp-httplib leaves the answer uncompressed: its
// brotli runs at the slowest quality and costs more than the few hundred
// bytes it saves on loopback.
constexpr const char* kJson = "application/json; charset=utf-8";

void reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), kJson);
}

json body(const httplib::Request& req) { return json::parse(req.body, nullptr, false); }

std::string text(const json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::int64_t> count(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0) return std::nullopt;
  return it->get<std::int64_t>();
}

std::int64_t pageParam(const httplib::Request& req, const char* name, std::int64_t fallback, std::int64_t max) {
  try {
    return std::clamp<std::int64_t>(std::stoll(req.get_param_value(name)), 1, max);
  } catch (const std::exception&) {
    return fallback;
  }
}

json page(json items, std::int64_t current, std::int64_t per, std::int64_t total, const std::string& nextUrl) {
  return {{"items", std::move(items)},
          {"current", current},
          {"per", per},
          {"total", total},
          {"next_page_url", current * per < total ? json(nextUrl) : json()}};
}

std::string environmentPrefix(const httplib::Request& req) {
  static const std::regex prefix(kPrefix);
  std::smatch match;
  return std::regex_search(req.path, match, prefix) ? match.str(0) : std::string("/production/api/application/");
}

std::string sixDigitCode() {
  unsigned int value = 0;
  RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value);
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%06u", value % 1000000);
  return buffer;
}

}  // namespace

Service::Service(StandinStore& store, ServiceOptions options)
    : store_(store), options_(std::move(options)), nextTrackingId_(now() % 100000 * 10) {}

void Service::install(httplib::Server& server) {
  const std::string p = kPrefix;
  const auto open = [this](void (Service::*handler)(const httplib::Request&, httplib::Response&)) {
    return [this, handler](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard guard(lock_);
      (this->*handler)(req, res);
    };
  };
  const auto authed = [this](Handler handler) {
    return [this, handler](const httplib::Request& req, httplib::Response& res) { withUser(req, res, handler); };
  };
  server.Post(p + "auth/login", open(&Service::login));
  server.Post(p + "auth/forgot-password", open(&Service::forgotPassword));
  server.Post(p + "auth/verify-otp", open(&Service::verifyOtp));
  server.Post(p + "auth/reset-password", open(&Service::resetPassword));
  server.Get(p + "home", authed(&Service::home));
  server.Post(p + "attendance/clock-in", authed(&Service::clockIn));
  server.Post(p + "attendance/break", authed(&Service::toggleBreak));
  server.Post(p + "attendance/clock-out", authed(&Service::clockOut));
  server.Get(p + "select/employeeFilledSites", authed(&Service::sites));
  server.Get(p + "select/siteProfessions", authed(&Service::professions));
  server.Post(p + "desktop-tracking/activity-batches", authed(&Service::activityBatch));
  server.Post(p + "desktop-tracking/screenshots", authed(&Service::uploadScreenshots));
  server.Get(p + "desktop-tracking/activity", authed(&Service::activity));
  server.Get(p + "desktop-tracking/timeline", authed(&Service::timeline));
  server.Get(p + "desktop-tracking/session-states", authed(&Service::sessionStates));
  server.Get(p + "desktop-tracking/apps/all", authed(&Service::apps));
  server.Get(p + "desktop-tracking/screenshots", authed(&Service::screenshots));
  server.Get(p + R"(desktop-tracking/screenshots/(\d{1,18})/image)", authed(&Service::screenshotImage));
  if (options_.control) {
    server.Post("/_standin/control", [this](const auto& req, auto& res) { control(req, res); });
    server.Get("/_standin/stats", [this](const auto& req, auto& res) { stats(req, res); });
  }
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    return injectFault(req, res) ? httplib::Server::HandlerResponse::Handled
                                 : httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_payload_max_length(64 * 1024 * 1024);
  // Answers go out as headers and body in two writes: without this, Nagle
  // holds the body back until the client acknowledges the headers.
  server.set_tcp_nodelay(true);
  // As hosted services do (cpp-httplib closes a connection after 5 requests).
  server.set_keep_alive_max_count(1000);
  server.set_logger([](const auto& req, const auto& res) {
    // Method, path and status only: never headers, tokens or bodies.
    std::fprintf(stderr, "%s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
  });
}

bool Service::injectFault(const httplib::Request& req, httplib::Response& res) {
  if (req.path.rfind("/_standin/", 0) == 0) return false;
  int delay = 0;
  {
    std::lock_guard guard(faultLock_);
    delay = delayMs_;
  }
  if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  std::lock_guard guard(faultLock_);
  // fail_path (for both faults): a part of the path, or with a final "$"
  // the path's end.
  const bool atEnd = !failPath_.empty() && failPath_.back() == '$';
  const std::string part = atEnd ? failPath_.substr(0, failPath_.size() - 1) : failPath_;
  const bool pathMatches =
      atEnd ? req.path.size() >= part.size() && req.path.compare(req.path.size() - part.size(), part.size(), part) == 0
            : req.path.find(part) != std::string::npos;
  if (closeNext_ > 0 && (failPath_.empty() || pathMatches)) {
    --closeNext_;
    // Headers go out, then the connection is closed with the body unsent.
    res.set_content_provider(
        64, kJson, [](std::size_t, std::size_t, httplib::DataSink&) { return false; }, nullptr);
    return true;
  }
  if (failNext_ > 0 && (failPath_.empty() || pathMatches)) {
    --failNext_;
    res.status = failStatus_;
    res.set_content(failBody_.empty() ? json{{"message", "Service unavailable"}}.dump() : failBody_,
                    failContentType_.empty() ? kJson : failContentType_.c_str());
    return true;
  }
  return false;
}

void Service::control(const httplib::Request& req, httplib::Response& res) {
  const json b = body(req);
  if (!b.is_object()) return reply(res, 422, {{"message", "A JSON object is expected"}});
  std::scoped_lock guard(lock_, faultLock_);
  failNext_ = b.value("fail_next", failNext_);
  failStatus_ = b.value("fail_status", failStatus_);
  failBody_ = b.value("fail_body", failBody_);
  failContentType_ = b.value("fail_content_type", failContentType_);
  failPath_ = b.value("fail_path", failPath_);
  closeNext_ = b.value("close_next", closeNext_);
  delayMs_ = b.value("delay_ms", delayMs_);
  reasonRequired_ = b.value("clock_out_reason_required", reasonRequired_);
  locationRequired_ = b.value("location_required", locationRequired_);
  unscheduledShift_ = b.value("unscheduled_shift", unscheduledShift_);
  syntheticApps_ = b.value("synthetic_apps", syntheticApps_);
  if (b.contains("sites")) sitesOverride_ = b["sites"].is_array() ? b["sites"] : json();
  reply(res, 200, {{"status", true}});
}

void Service::stats(const httplib::Request&, httplib::Response& res) {
  std::lock_guard guard(lock_);
  const StandinStore::Receipts receipts = store_.receipts();
  json batches = json::array();
  for (const auto& [user, start, times] : receipts.perBatch) {
    batches.push_back({{"user_id", user}, {"started_at", start}, {"received", times}});
  }
  json screenshots = json::array();
  for (const auto& [captureId, times] : receipts.perScreenshot) {
    screenshots.push_back({{"client_capture_id", captureId}, {"received", times}});
  }
  reply(res, 200,
        {{"batches_received", receipts.received},
         {"screenshots", screenshots},
         {"batch_duplicates", receipts.duplicates},
         {"batches", batches},
         {"arrivals", receipts.arrivals},
         {"last_clock_out", lastClockOut_}});
}

void Service::login(const httplib::Request& req, httplib::Response& res) {
  const json b = body(req);
  const auto organisation = store_.organisationByCode(req.get_header_value("Service-Code"));
  if (!organisation) return reply(res, 406, {{"message", "Invalid service code"}});
  if (text(b, "email").empty() || text(b, "password").empty()) {
    return reply(res, 422, {{"error", "Email and password are required"}});
  }
  const auto user = store_.authenticate(*organisation, text(b, "email"), text(b, "password"));
  if (!user) return reply(res, 401, {{"message", "Invalid credentials"}});
  reply(res, 200,
        {{"data",
          {{"token", store_.issueToken(user->id)},
           {"model",
            {{"id", user->id},
             {"first_name", user->firstName},
             {"last_name", user->lastName},
             {"email", user->email}}}}}});
}

void Service::forgotPassword(const httplib::Request& req, httplib::Response& res) {
  const auto organisation = store_.organisationByCode(req.get_header_value("Service-Code"));
  if (!organisation) return reply(res, 406, {{"message", "Invalid service code"}});
  const auto user = store_.userByEmail(*organisation, text(body(req), "email"));
  if (!user) return reply(res, 422, {{"message", "We can't find a user with that email address."}});
  const std::string code = sixDigitCode();
  store_.saveResetCode(user->id, code, now() + options_.codeTtlSeconds);
  // This is the stand-in's mail: the code goes to its own log only.
  std::fprintf(stderr, "password recovery code for user %lld: %s (valid %llds)\n", static_cast<long long>(user->id),
               code.c_str(), static_cast<long long>(options_.codeTtlSeconds));
  reply(res, 200, {{"status", true}, {"message", "We have emailed you a code."}});
}

void Service::verifyOtp(const httplib::Request& req, httplib::Response& res) {
  const auto organisation = store_.organisationByCode(req.get_header_value("Service-Code"));
  if (!organisation) return reply(res, 406, {{"message", "Invalid service code"}});
  const json b = body(req);
  const auto user = store_.userByEmail(*organisation, text(b, "email"));
  const CodeCheck check = user ? store_.checkResetCode(user->id, text(b, "otp"), now()) : CodeCheck::wrong;
  if (check == CodeCheck::expired) return reply(res, 422, {{"message", "The code has expired."}});
  if (check != CodeCheck::ok) return reply(res, 422, {{"message", "The code is invalid."}});
  reply(res, 200, {{"status", true}});
}

void Service::resetPassword(const httplib::Request& req, httplib::Response& res) {
  const auto organisation = store_.organisationByCode(req.get_header_value("Service-Code"));
  if (!organisation) return reply(res, 406, {{"message", "Invalid service code"}});
  const json b = body(req);
  const std::string password = text(b, "password");
  if (password.size() < 8) return reply(res, 422, {{"message", "The password must be at least 8 characters."}});
  if (password != text(b, "password_confirmation")) {
    return reply(res, 422, {{"message", "The password confirmation does not match."}});
  }
  const auto user = store_.userByEmail(*organisation, text(b, "email"));
  const CodeCheck check = user ? store_.checkResetCode(user->id, text(b, "otp"), now()) : CodeCheck::wrong;
  if (check == CodeCheck::expired) return reply(res, 422, {{"message", "The code has expired."}});
  if (check != CodeCheck::ok) return reply(res, 422, {{"message", "The code is invalid."}});
  store_.resetPassword(user->id, password);
  reply(res, 200, {{"status", true}, {"message", "Your password has been reset."}});
}

void Service::withUser(const httplib::Request& req, httplib::Response& res, Handler handler) {
  std::lock_guard guard(lock_);
  const std::string header = req.get_header_value("Authorization");
  const std::string bearer = "Bearer ";
  const auto user = header.rfind(bearer, 0) == 0 ? store_.userByToken(header.substr(bearer.size())) : std::nullopt;
  if (!user) return reply(res, 401, {{"message", "Unauthenticated."}});
  (this->*handler)(*user, req, res);
}

namespace {

json attendanceJson(const Attendance& a) {
  const std::int64_t nowOfDay = secondsOfDay(localNow("%H:%M:%S"));
  std::int64_t worked = a.workedSeconds;
  std::int64_t breaks = a.breakSeconds;
  if (a.status == 1) worked += nowOfDay - secondsOfDay(a.breakIn.empty() ? a.clockIn : a.breakIn);
  if (a.status == 3) breaks += nowOfDay - secondsOfDay(a.breakIn);
  json out = {{"status", a.status},
              {"clock_in", a.clockIn.empty() ? json() : json(a.clockIn)},
              {"clock_out", a.clockOut.empty() ? json() : json(a.clockOut)},
              {"break_in", a.status == 3 ? json(a.breakIn) : json()},
              {"current_time", localNow("%H:%M:%S")},
              {"worked_minutes", static_cast<double>(worked) / 60.0},
              {"break_minutes", static_cast<double>(breaks) / 60.0},
              {"default_work_time", 480},
              {"default_break_time", 60},
              {"start_shift_time", "09:00"},
              {"end_shift_time", "17:00"}};
  if (a.trackingId > 0) out["time_tracking_id"] = a.trackingId;
  return out;
}

}  // namespace

void Service::home(const User& user, const httplib::Request&, httplib::Response& res) {
  const Attendance a = store_.attendance(user.id, localNow("%Y-%m-%d"));
  reply(res, 200,
        {{"data",
          {{"user",
            {{"name", user.firstName + " " + user.lastName},
             {"unScheduledShift", unscheduledShift_},
             {"is_location_required", locationRequired_}}},
           {"attendance", attendanceJson(a)}}}});
}

void Service::clockIn(const User& user, const httplib::Request& req, httplib::Response& res) {
  // An unscheduled shift names a profession; the demo user is qualified
  // only for those of the sites it lists.
  const json b = body(req);
  if (b.is_object() && b.contains("profession_id")) {
    const json profession = b["profession_id"];
    const bool confirmed = b.contains("confirm") && b["confirm"].is_boolean() && b["confirm"].get<bool>();
    if (!confirmed && (!profession.is_number_integer() || (profession != 11 && profession != 12 && profession != 21))) {
      return reply(res, 403, {{"message", "You are not qualified for this job."}});
    }
  }
  const std::string day = localNow("%Y-%m-%d");
  Attendance a = store_.attendance(user.id, day);
  if (a.status == 1 || a.status == 3) return reply(res, 422, {{"message", "Already clocked in"}});
  a.status = 1;
  a.clockIn = localNow("%H:%M:%S");
  a.clockOut.clear();
  a.breakIn.clear();
  a.trackingId = ++nextTrackingId_;
  store_.saveAttendance(user.id, day, a);
  reply(res, 200, {{"status", true}, {"data", {{"time_tracking_id", a.trackingId}}}});
}

void Service::toggleBreak(const User& user, const httplib::Request&, httplib::Response& res) {
  const std::string day = localNow("%Y-%m-%d");
  const std::string nowText = localNow("%H:%M:%S");
  Attendance a = store_.attendance(user.id, day);
  if (a.status == 1) {
    a.workedSeconds += secondsOfDay(nowText) - secondsOfDay(a.breakIn.empty() ? a.clockIn : a.breakIn);
    a.status = 3;
  } else if (a.status == 3) {
    a.breakSeconds += secondsOfDay(nowText) - secondsOfDay(a.breakIn);
    a.status = 1;
  } else {
    return reply(res, 422, {{"message", "Not clocked in"}});
  }
  a.breakIn = nowText;  // start of the break, or of the work after it
  store_.saveAttendance(user.id, day, a);
  reply(res, 200, {{"status", true}});
}

void Service::clockOut(const User& user, const httplib::Request& req, httplib::Response& res) {
  const std::string day = localNow("%Y-%m-%d");
  Attendance a = store_.attendance(user.id, day);
  if (a.status != 1 && a.status != 3) return reply(res, 422, {{"message", "Not clocked in"}});
  const json b = body(req);
  const std::string reason = text(b, "attendance_reason");
  if (reasonRequired_ && reason.empty()) {
    return reply(res, 200,
                 {{"status", false},
                  {"message", "Please give a reason for clocking out."},
                  {"data", {{"reason_required", true}}}});
  }
  // A forgotten clock-out names the time it should have happened (HH:mm).
  std::string at = localNow("%H:%M:%S");
  const std::string claimed = text(b, "clock_out_time");
  if (!claimed.empty()) {
    if (!std::regex_match(claimed, std::regex(R"(([01]\d|2[0-3]):[0-5]\d)"))) {
      return reply(res, 422, {{"message", "The clock out time is invalid."}});
    }
    if (secondsOfDay(claimed) < secondsOfDay(a.clockIn)) {
      return reply(res, 422, {{"message", "The clock out time is before the clock in time."}});
    }
    if (secondsOfDay(claimed) < secondsOfDay(at)) at = claimed + ":00";
  }
  const std::int64_t since = secondsOfDay(a.breakIn.empty() ? a.clockIn : a.breakIn);
  const std::int64_t end = std::max(secondsOfDay(at), since);
  if (a.status == 1) a.workedSeconds += end - since;
  if (a.status == 3) a.breakSeconds += end - since;
  a.status = 2;
  a.clockOut = at;
  lastClockOut_ = {{"reason", reason}, {"time", claimed}};
  store_.saveAttendance(user.id, day, a);
  reply(res, 200, {{"status", true}, {"data", {{"reason_required", false}}}});
}

void Service::sites(const User&, const httplib::Request&, httplib::Response& res) {
  if (!sitesOverride_.is_null()) return reply(res, 200, {{"data", sitesOverride_}});
  reply(res, 200, {{"data", json::array({{{"id", 1}, {"name", "Head office"}}, {{"id", 2}, {"name", "Warehouse"}}})}});
}

void Service::professions(const User&, const httplib::Request& req, httplib::Response& res) {
  const std::string site = req.get_param_value("site_id");
  if (site != "1" && site != "2") return reply(res, 404, {{"message", "Unknown site"}});
  reply(res, 200,
        {{"data", site == "1" ? json::array({{{"id", 11}, {"title", "Clerk"}}, {{"id", 12}, {"title", "Manager"}}})
                              : json::array({{{"id", 21}, {"title", "Picker"}}, {{"id", 22}, {"title", "Driver"}}})}});
}

void Service::activityBatch(const User& user, const httplib::Request& req, httplib::Response& res) {
  const json b = body(req);
  if (!b.is_object()) return reply(res, 422, {{"message", "Invalid batch"}});
  const auto started = parseUtc(b.value("started_at", json()));
  const auto ended = parseUtc(b.value("ended_at", json()));
  Batch batch;
  std::int64_t* const fields[] = {&batch.tracked,   &batch.active,      &batch.idle,    &batch.mouse,
                                  &batch.keyboard,  &batch.screenshots, &batch.meeting, &batch.rate,
                                  &batch.mouseRate, &batch.keyboardRate};
  const char* const keys[] = {"tracked_seconds",
                              "active_seconds",
                              "idle_seconds",
                              "mouse_events",
                              "keyboard_events",
                              "screenshot_count",
                              "meeting_time",
                              "activity_rate_percentage",
                              "activity_rate_mouse_percentage",
                              "activity_rate_keyboard_percentage"};
  if (!started || !ended || *ended < *started) {
    return reply(res, 422, {{"message", "started_at and ended_at must be UTC times, in order"}});
  }
  batch.startedAt = *started;
  batch.endedAt = *ended;
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    const auto value = count(b, keys[i]);
    if (!value) return reply(res, 422, {{"message", std::string("The ") + keys[i] + " field must be a count."}});
    *fields[i] = *value;
  }
  const json usage = b.value("app_usage", json());
  if (!usage.is_array()) return reply(res, 422, {{"message", "The app_usage field must be an array."}});
  std::vector<AppUse> apps;
  for (const json& item : usage) {
    if (!item.is_object()) return reply(res, 422, {{"message", "Invalid app_usage item"}});
    apps.push_back(
        {text(item, "type"), text(item, "identifier"), text(item, "title"), count(item, "focus_seconds").value_or(0)});
  }
  std::vector<std::pair<std::string, std::int64_t>> states;
  for (const json& item : b.value("session_states", json::array())) {
    const auto at = parseUtc(item.value("occurred_at", json()));
    if (!item.is_object() || text(item, "state").empty() || !at) {
      return reply(res, 422, {{"message", "Invalid session_states item"}});
    }
    states.emplace_back(text(item, "state"), *at);
  }
  const bool added = store_.addBatch(user.id, batch, apps, states);
  if (!added) std::fprintf(stderr, "batch from %s received again; kept once\n", isoLocal(batch.startedAt).c_str());
  reply(res, 200, {{"status", true}});
}

void Service::uploadScreenshots(const User& user, const httplib::Request& req, httplib::Response& res) {
  if (!req.is_multipart_form_data()) return reply(res, 422, {{"message", "A multipart form is expected"}});
  static const std::regex captureId(R"([0-9A-Za-z-]{1,64})");
  const std::filesystem::path folder = std::filesystem::path(options_.dataDir) / "screenshots";
  std::filesystem::create_directories(folder);
  int stored = 0;
  for (int i = 0;; ++i) {
    const std::string name = "screenshots[" + std::to_string(i) + "]";
    if (!req.has_file(name + "[image]")) break;
    const auto field = [&](const char* suffix) { return req.get_file_value(name + suffix).content; };
    const auto captured = parseUtc(json(field("[captured_at]")));
    const std::string id = field("[client_capture_id]");
    Screenshot shot;
    shot.userId = user.id;
    shot.clientCaptureId = id;
    try {
      shot.mouse = std::stoll(field("[mouse_events]"));
      shot.keyboard = std::stoll(field("[keyboard_events]"));
    } catch (const std::exception&) {
      return reply(res, 422, {{"message", "The event counts must be numbers."}});
    }
    if (!captured || !std::regex_match(id, captureId)) {
      return reply(res, 422, {{"message", "Invalid captured_at or client_capture_id."}});
    }
    shot.capturedAt = *captured;
    const std::string image = field("[image]");
    // The file name is built from the user and a checked capture id only.
    const std::filesystem::path file = folder / (std::to_string(user.id) + "-" + id + ".jpg");
    std::ofstream(file, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
    shot.file = file.string();
    shot.fileSize = static_cast<std::int64_t>(image.size());
    store_.addScreenshot(shot);
    ++stored;
  }
  if (stored == 0) return reply(res, 422, {{"message", "No screenshots in the form."}});
  reply(res, 200, {{"status", true}, {"data", {{"stored", stored}}}});
}

void Service::activity(const User& user, const httplib::Request&, httplib::Response& res) {
  const auto [from, to] = today();
  const auto batches = store_.batchesBetween(user.id, from, to);
  json sessions = json::array();
  Batch total;
  double mouseActive = 0, keyboardActive = 0;
  // Batches less than five minutes apart belong to one working session.
  for (std::size_t i = 0; i < batches.size();) {
    Batch s;
    double sMouse = 0, sKeyboard = 0;
    const std::int64_t startedAt = batches[i].startedAt;
    std::int64_t endedAt = startedAt;
    for (; i < batches.size() && (s.tracked == 0 || batches[i].startedAt - endedAt <= 300); ++i) {
      const Batch& b = batches[i];
      s += b;
      sMouse += static_cast<double>(b.mouseRate * b.tracked) / 100.0;
      sKeyboard += static_cast<double>(b.keyboardRate * b.tracked) / 100.0;
      endedAt = std::max(endedAt, b.endedAt);
    }
    // Clients send no screenshot count with their batches: the count is of
    // the screenshots stored.
    s.screenshots = store_.screenshotCount(user.id, startedAt, endedAt);
    sessions.push_back({{"id", sessions.size() + 1},
                        {"time_tracking_id", json()},
                        {"clock_session_id", json()},
                        {"work_date", formatLocal(startedAt, "%Y-%m-%d")},
                        {"started_at", isoLocal(startedAt)},
                        {"ended_at", isoLocal(endedAt)},
                        {"total_tracked_seconds", s.tracked},
                        {"active_seconds", s.active},
                        {"idle_seconds", s.idle},
                        {"mouse_events", s.mouse},
                        {"keyboard_events", s.keyboard},
                        {"screenshot_count", s.screenshots},
                        {"meeting_time", s.meeting},
                        {"activity_rate_percentage", percent(s.active, s.tracked)},
                        {"mouse_rate_percentage", percent(sMouse, s.tracked)},
                        {"keyboard_rate_percentage", percent(sKeyboard, s.tracked)}});
    total += s;
    mouseActive += sMouse;
    keyboardActive += sKeyboard;
  }
  reply(res, 200,
        {{"data",
          {{"date", formatLocal(from, "%Y-%m-%d")},
           {"total_tracked_seconds", total.tracked},
           {"active_seconds", total.active},
           {"idle_seconds", total.idle},
           {"mouse_events", total.mouse},
           {"keyboard_events", total.keyboard},
           {"screenshot_count", store_.screenshotCount(user.id, from, to)},
           {"session_count", sessions.size()},
           {"meeting_time", total.meeting},
           {"activity_rate_percentage", percent(total.active, total.tracked)},
           {"mouse_rate_percentage", percent(mouseActive, total.tracked)},
           {"keyboard_rate_percentage", percent(keyboardActive, total.tracked)},
           {"apps_count", store_.appsBetween(user.id, from, to, "all").size()},
           {"sessions", sessions}}}});
}

void Service::timeline(const User& user, const httplib::Request&, httplib::Response& res) {
  const auto [from, to] = today();
  const auto batches = store_.batchesBetween(user.id, from, to);
  json slots = json::array();
  if (!batches.empty()) {
    // From the slot of the first batch to the slot of the last one; each
    // batch is shared among the slots it overlaps by the time in each.
    const std::int64_t first = from + (batches.front().startedAt - from) / kSlotSeconds * kSlotSeconds;
    std::int64_t last = first;
    for (const Batch& b : batches) last = std::max(last, b.endedAt);
    for (std::int64_t start = first; start < last; start += kSlotSeconds) {
      const std::int64_t end = start + kSlotSeconds;
      double tracked = 0, active = 0, idle = 0, mouse = 0, keyboard = 0;
      for (const Batch& b : batches) {
        const std::int64_t overlap = std::min(end, b.endedAt) - std::max(start, b.startedAt);
        if (overlap <= 0 && !(b.endedAt == b.startedAt && b.startedAt >= start && b.startedAt < end)) continue;
        const double share = b.endedAt > b.startedAt ? static_cast<double>(overlap) / (b.endedAt - b.startedAt) : 1;
        tracked += b.tracked * share;
        active += b.active * share;
        idle += b.idle * share;
        mouse += b.mouse * share;
        keyboard += b.keyboard * share;
      }
      const std::int64_t rate = percent(active, tracked);
      const double minutes = tracked / 60.0;
      slots.push_back({{"range_start", isoLocal(start)},
                       {"range_end", isoLocal(end)},
                       {"has_data", tracked > 0},
                       {"activity_rate_percentage", rate},
                       {"band", tracked <= 0 ? "none"
                                : rate >= 60 ? "high"
                                : rate >= 30 ? "medium"
                                             : "low"},
                       {"mouse_per_min", minutes > 0 ? std::llround(mouse / minutes) : 0},
                       {"keyboard_per_min", minutes > 0 ? std::llround(keyboard / minutes) : 0},
                       {"idle_seconds", std::llround(idle)}});
    }
  }
  reply(res, 200, {{"data", {{"timeline", slots}}}});
}

void Service::sessionStates(const User& user, const httplib::Request&, httplib::Response& res) {
  const auto [from, to] = today();
  json states = json::array();
  for (const SessionState& s : store_.statesBetween(user.id, from, to)) {
    states.push_back({{"id", s.id},
                      {"state", s.state},
                      {"occurred_at", isoLocal(s.occurredAt)},
                      {"session_id", json()},
                      {"work_date", formatLocal(s.occurredAt, "%Y-%m-%d")}});
  }
  reply(res, 200, {{"data", {{"session_states", states}}}});
}

void Service::apps(const User& user, const httplib::Request& req, httplib::Response& res) {
  std::string type = req.get_param_value("type");
  if (type != "app" && type != "website") type = "all";
  const std::int64_t current = pageParam(req, "page", 1, 1 << 20);
  const std::int64_t per = pageParam(req, "per_page", 20, 100);
  const auto [from, to] = today();
  auto all = store_.appsBetween(user.id, from, to, type);
  for (std::int64_t i = 0; i < syntheticApps_; ++i) {
    const bool website = i % 3 == 2;
    if ((type == "app" && website) || (type == "website" && !website)) continue;
    const std::string n = std::to_string(i + 1);
    all.push_back(AppUse{website ? "website" : "app", website ? "site" + n + ".example" : "app-" + n,
                         website ? "Site " + n : "App " + n, 36000 - i});
  }
  std::int64_t tracked = 0;
  for (const Batch& b : store_.batchesBetween(user.id, from, to)) tracked += b.tracked;
  json items = json::array();
  for (std::size_t i = (current - 1) * per; i < all.size() && i < static_cast<std::size_t>(current * per); ++i) {
    items.push_back({{"type", all[i].type},
                     {"identifier", all[i].identifier},
                     {"title", all[i].title},
                     {"category_name", ""},
                     {"productivity_class", "neutral"},
                     {"focus_seconds", all[i].focusSeconds},
                     {"percent_of_day", percent(all[i].focusSeconds, tracked)}});
  }
  const std::string next = environmentPrefix(req) + "desktop-tracking/apps/all?type=" + type +
                           "&page=" + std::to_string(current + 1) + "&per_page=" + std::to_string(per);
  reply(res, 200, {{"data", page(items, current, per, static_cast<std::int64_t>(all.size()), next)}});
}

void Service::screenshots(const User& user, const httplib::Request& req, httplib::Response& res) {
  const std::int64_t current = pageParam(req, "page", 1, 1 << 20);
  const std::int64_t per = pageParam(req, "per_page", 20, 100);
  const std::int64_t total = store_.screenshotCount(user.id);
  const std::string base =
      std::string(options_.https ? "https://" : "http://") + req.get_header_value("Host") + environmentPrefix(req);
  json items = json::array();
  for (const Screenshot& s : store_.screenshots(user.id, per, (current - 1) * per)) {
    items.push_back({{"id", s.id},
                     {"session_id", 0},
                     {"work_date", formatLocal(s.capturedAt, "%Y-%m-%d")},
                     {"captured_at", isoLocal(s.capturedAt)},
                     {"mouse_events", s.mouse},
                     {"keyboard_events", s.keyboard},
                     {"mime_type", "image/jpeg"},
                     {"file_size", s.fileSize},
                     {"width", json()},
                     {"height", json()},
                     {"client_capture_id", s.clientCaptureId},
                     {"url", base + "desktop-tracking/screenshots/" + std::to_string(s.id) + "/image"}});
  }
  json data = page(
      items, current, per, total,
      base + "desktop-tracking/screenshots?page=" + std::to_string(current + 1) + "&per_page=" + std::to_string(per));
  data["screenshot_count"] = total;
  reply(res, 200, {{"data", data}});
}

void Service::screenshotImage(const User& user, const httplib::Request& req, httplib::Response& res) {
  const auto shot = store_.screenshot(std::stoll(req.matches[1]));
  // Another user's image is answered as if it did not exist.
  if (!shot || shot->userId != user.id) return reply(res, 404, {{"message", "Not found"}});
  std::ifstream file(shot->file, std::ios::binary);
  if (!file) return reply(res, 404, {{"message", "Not found"}});
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  res.set_content(std::move(bytes), "image/jpeg");
}

}  // namespace corvantix::standin
