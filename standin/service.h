#pragma once

#include "standin_store.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <mutex>
#include <string>

namespace corvantix::standin {

struct ServiceOptions {
  std::string dataDir;   // screenshots are kept here
  bool https = false;    // for the image URLs it hands out
  bool control = false;  // serve the /_standin/ switches
  std::int64_t codeTtlSeconds = 600;
};

// The routes of the hosted attendance service, under every environment
// prefix, plus (with `control`) switches for tests: injected failures,
// delays, dropped connections and per-organisation rules.
class Service {
 public:
  Service(StandinStore& store, ServiceOptions options);
  void install(httplib::Server& server);

 private:
  using Handler = void (Service::*)(const User&, const httplib::Request&, httplib::Response&);

  bool injectFault(const httplib::Request& req, httplib::Response& res);
  void control(const httplib::Request& req, httplib::Response& res);
  void stats(const httplib::Request& req, httplib::Response& res);

  void login(const httplib::Request& req, httplib::Response& res);
  void forgotPassword(const httplib::Request& req, httplib::Response& res);
  void verifyOtp(const httplib::Request& req, httplib::Response& res);
  void resetPassword(const httplib::Request& req, httplib::Response& res);
  void withUser(const httplib::Request& req, httplib::Response& res, Handler handler);

  void home(const User& user, const httplib::Request& req, httplib::Response& res);
  void clockIn(const User& user, const httplib::Request& req, httplib::Response& res);
  void toggleBreak(const User& user, const httplib::Request& req, httplib::Response& res);
  void clockOut(const User& user, const httplib::Request& req, httplib::Response& res);
  void sites(const User& user, const httplib::Request& req, httplib::Response& res);
  void professions(const User& user, const httplib::Request& req, httplib::Response& res);
  void activityBatch(const User& user, const httplib::Request& req, httplib::Response& res);
  void uploadScreenshots(const User& user, const httplib::Request& req, httplib::Response& res);
  void activity(const User& user, const httplib::Request& req, httplib::Response& res);
  void timeline(const User& user, const httplib::Request& req, httplib::Response& res);
  void sessionStates(const User& user, const httplib::Request& req, httplib::Response& res);
  void apps(const User& user, const httplib::Request& req, httplib::Response& res);
  void screenshots(const User& user, const httplib::Request& req, httplib::Response& res);
  void screenshotImage(const User& user, const httplib::Request& req, httplib::Response& res);

  StandinStore& store_;
  ServiceOptions options_;
  std::mutex lock_;  // one request at a time touches the store
  std::int64_t nextTrackingId_;

  // Test switches, under their own lock.
  std::mutex faultLock_;
  int failNext_ = 0;
  int failStatus_ = 503;
  std::string failBody_, failContentType_;
  // When set, fail_next and close_next hit only requests whose path
  // contains it, or with a final "$" ends with it.
  std::string failPath_;
  int closeNext_ = 0;
  int delayMs_ = 0;
  bool reasonRequired_ = false;
  bool locationRequired_ = false;
  // The user works unscheduled shifts: clock-in goes through site and
  // profession.
  bool unscheduledShift_ = false;
  // Replaces the site list when set (an array of entries as the service
  // sends them).
  nlohmann::json sitesOverride_;
  // Made-up applications and sites added to every user's list of the day
  // (for long lists), every third one a website.
  std::int64_t syntheticApps_ = 0;
  // The reason and time of the last clock-out that gave them.
  nlohmann::json lastClockOut_ = nlohmann::json::object();
};

}  // namespace corvantix::standin
