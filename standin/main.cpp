// attendance-standin: a local stand-in for the hosted attendance service,
// for the default run and the tests. Serves sign-in, the attendance day and
// activity batches for every environment prefix on loopback.
//
//   attendance-standin --port 47820 --db standin.db --seed
#include "standin_store.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

using corvantix::standin::Attendance;
using corvantix::standin::StandinStore;
using corvantix::standin::User;
using nlohmann::json;

namespace {

const char* kPrefix = R"(/(?:production|preproduction|testing|try|new)/api/application/)";

std::string localNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, format, &tm);
  return buffer;
}

std::int64_t secondsOfDay(const std::string& hhmmss) {
  if (hhmmss.size() < 8) return 0;
  return std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(3, 2)) * 60 + std::stoi(hhmmss.substr(6, 2));
}

void reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

class Service {
 public:
  explicit Service(StandinStore& store) : store_(store) {}

  void install(httplib::Server& server) {
    const std::string p = kPrefix;
    server.Post(p + "auth/login", [this](const auto& req, auto& res) { login(req, res); });
    server.Get(p + "home", [this](const auto& req, auto& res) { withUser(req, res, &Service::home); });
    server.Post(p + "attendance/clock-in",
                [this](const auto& req, auto& res) { withUser(req, res, &Service::clockIn); });
    server.Post(p + "attendance/break",
                [this](const auto& req, auto& res) { withUser(req, res, &Service::toggleBreak); });
    server.Post(p + "attendance/clock-out",
                [this](const auto& req, auto& res) { withUser(req, res, &Service::clockOut); });
    server.Get(p + "select/employeeFilledSites",
               [this](const auto& req, auto& res) { withUser(req, res, &Service::sites); });
    server.Get(p + "select/siteProfessions",
               [this](const auto& req, auto& res) { withUser(req, res, &Service::professions); });
    server.Post(p + "desktop-tracking/activity-batches",
                [this](const auto& req, auto& res) { withUser(req, res, &Service::activityBatch); });
    server.set_logger([](const auto& req, const auto& res) {
      // Method, path and status only: never headers, tokens or bodies.
      std::fprintf(stderr, "%s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });
  }

 private:
  using Handler = void (Service::*)(const User&, const httplib::Request&, httplib::Response&);

  void login(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard guard(lock_);
    const json body = json::parse(req.body, nullptr, false);
    const auto organisation = store_.organisationByCode(req.get_header_value("Service-Code"));
    if (!organisation) return reply(res, 406, {{"message", "Invalid service code"}});
    if (!body.is_object() || !body.value("email", json()).is_string() || !body.value("password", json()).is_string()) {
      return reply(res, 422, {{"error", "Email and password are required"}});
    }
    const auto user = store_.authenticate(*organisation, body["email"], body["password"]);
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

  void withUser(const httplib::Request& req, httplib::Response& res, Handler handler) {
    std::lock_guard guard(lock_);
    const std::string header = req.get_header_value("Authorization");
    const std::string bearer = "Bearer ";
    const auto user = header.rfind(bearer, 0) == 0 ? store_.userByToken(header.substr(bearer.size())) : std::nullopt;
    if (!user) return reply(res, 401, {{"message", "Unauthenticated."}});
    (this->*handler)(*user, req, res);
  }

  json attendanceJson(const Attendance& a) {
    const std::int64_t now = secondsOfDay(localNow("%H:%M:%S"));
    std::int64_t worked = a.workedSeconds;
    std::int64_t breaks = a.breakSeconds;
    if (a.status == 1) worked += now - secondsOfDay(a.breakIn.empty() ? a.clockIn : a.breakIn);
    if (a.status == 3) breaks += now - secondsOfDay(a.breakIn);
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

  void home(const User& user, const httplib::Request&, httplib::Response& res) {
    const Attendance a = store_.attendance(user.id, localNow("%Y-%m-%d"));
    reply(res, 200,
          {{"data",
            {{"user",
              {{"name", user.firstName + " " + user.lastName},
               {"unScheduledShift", false},
               {"is_location_required", false}}},
             {"attendance", attendanceJson(a)}}}});
  }

  void clockIn(const User& user, const httplib::Request& req, httplib::Response& res) {
    // An unscheduled shift names a profession; the demo user is qualified
    // only for those of the sites it lists.
    const json body = json::parse(req.body, nullptr, false);
    if (body.is_object() && body.contains("profession_id")) {
      const json profession = body["profession_id"];
      if (!profession.is_number_integer() || (profession != 11 && profession != 12 && profession != 21)) {
        return reply(res, 403, {{"message", "You are not qualified for this job."}});
      }
    }
    const std::string day = localNow("%Y-%m-%d");
    Attendance a = store_.attendance(user.id, day);
    if (a.status == 1 || a.status == 3) return reply(res, 422, {{"message", "Already clocked in"}});
    a.status = 1;
    a.clockIn = localNow("%H:%M:%S");
    a.breakIn.clear();
    a.trackingId = ++nextTrackingId_;
    store_.saveAttendance(user.id, day, a);
    reply(res, 200, {{"status", true}, {"data", {{"time_tracking_id", a.trackingId}}}});
  }

  void toggleBreak(const User& user, const httplib::Request&, httplib::Response& res) {
    const std::string day = localNow("%Y-%m-%d");
    const std::string now = localNow("%H:%M:%S");
    Attendance a = store_.attendance(user.id, day);
    if (a.status == 1) {
      a.workedSeconds += secondsOfDay(now) - secondsOfDay(a.breakIn.empty() ? a.clockIn : a.breakIn);
      a.status = 3;
    } else if (a.status == 3) {
      a.breakSeconds += secondsOfDay(now) - secondsOfDay(a.breakIn);
      a.status = 1;
    } else {
      return reply(res, 422, {{"message", "Not clocked in"}});
    }
    a.breakIn = now;  // start of the break, or of the work after it
    store_.saveAttendance(user.id, day, a);
    reply(res, 200, {{"status", true}});
  }

  void clockOut(const User& user, const httplib::Request&, httplib::Response& res) {
    const std::string day = localNow("%Y-%m-%d");
    Attendance a = store_.attendance(user.id, day);
    if (a.status != 1 && a.status != 3) return reply(res, 422, {{"message", "Not clocked in"}});
    const std::string now = localNow("%H:%M:%S");
    if (a.status == 1) a.workedSeconds += secondsOfDay(now) - secondsOfDay(a.breakIn.empty() ? a.clockIn : a.breakIn);
    if (a.status == 3) a.breakSeconds += secondsOfDay(now) - secondsOfDay(a.breakIn);
    a.status = 2;
    a.clockOut = now;
    store_.saveAttendance(user.id, day, a);
    reply(res, 200, {{"status", true}, {"data", {{"reason_required", false}}}});
  }

  void sites(const User&, const httplib::Request&, httplib::Response& res) {
    reply(res, 200,
          {{"data", json::array({{{"id", 1}, {"name", "Head office"}}, {{"id", 2}, {"name", "Warehouse"}}})}});
  }

  void professions(const User&, const httplib::Request& req, httplib::Response& res) {
    const std::string site = req.get_param_value("site_id");
    if (site != "1" && site != "2") return reply(res, 404, {{"message", "Unknown site"}});
    reply(res, 200,
          {{"data", site == "1" ? json::array({{{"id", 11}, {"title", "Clerk"}}, {{"id", 12}, {"title", "Manager"}}})
                                : json::array({{{"id", 21}, {"title", "Picker"}}})}});
  }

  void activityBatch(const User&, const httplib::Request& req, httplib::Response& res) {
    const json body = json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("started_at")) return reply(res, 422, {{"message", "Invalid batch"}});
    ++batches_;
    reply(res, 200, {{"status", true}});
  }

  StandinStore& store_;
  std::mutex lock_;
  std::int64_t nextTrackingId_ = static_cast<std::int64_t>(std::time(nullptr) % 100000) * 10;
  std::int64_t batches_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int port = 47820;
  std::string dbPath = "standin.db";
  bool seed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc)
      port = std::stoi(argv[++i]);
    else if (arg == "--db" && i + 1 < argc)
      dbPath = argv[++i];
    else if (arg == "--seed")
      seed = true;
  }
  StandinStore store(dbPath);
  if (seed) {
    const auto organisation = store.addOrganisation("DEMO", "Demo Organisation");
    store.addUser(organisation, "demo@corvantix.test", "Demo-Pass1!", "Dana", "Demo");
    std::printf("demo sign-in: service code DEMO, demo@corvantix.test / Demo-Pass1!\n");
  }
  httplib::Server server;
  Service service(store);
  service.install(server);
  if (port == 0)
    port = server.bind_to_any_port("127.0.0.1");
  else if (!server.bind_to_port("127.0.0.1", port)) {
    std::fprintf(stderr, "attendance-standin: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("listening on 127.0.0.1:%d\n", port);
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
