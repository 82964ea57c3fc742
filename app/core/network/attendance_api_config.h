#pragma once

#include <QString>

#include <map>
#include <optional>

namespace corvantix {

// What an administrator sets for every user of the computer, in
// Corvantix/CorvantixTracker.ini of the system's configuration folder
// (/etc/xdg, or the first of $XDG_CONFIG_DIRS that has the file):
//   attendance_api_base_url  the service address to use
//   environment              or the environment to use (production,
//                            preproduction, testing, try, new)
//   environment_locked       true: the user cannot choose another
//   api_url_<environment>    an environment's address
struct SystemServiceSettings {
  std::map<QString, QString> environmentUrls;
  std::optional<QString> baseUrl;
  std::optional<QString> environment;
  bool locked = false;

  // Nothing set when the file is missing or unreadable.
  static SystemServiceSettings load(const QString& path);
  static QString defaultPath();
};

// The attendance service environments. Their base URLs come from the
// administrator's file, else from the build (CMake cache variables
// CORVANTIX_API_URL_*).
class AttendanceApiConfig {
 public:
  // Read once at start (and by tests).
  static void setSystemSettings(SystemServiceSettings settings);
  static const SystemServiceSettings& systemSettings();
  // The administrator's choice of address, when they made one.
  static std::optional<QString> systemBaseUrl();

  static QString productionBaseUrl();
  static QString preproductionBaseUrl();
  static QString testingBaseUrl();
  static QString tryBaseUrl();
  static QString newBaseUrl();

  // The base URL of an environment key; any unknown key means production.
  static QString baseUrlFor(const QString& environmentKey);

  // True when `url`, with surrounding blanks removed, is the testing
  // environment's base URL.
  static bool isTestingServer(const QString& url);

  // Why `url` may not be used, or nothing when it may: the service is spoken
  // to over HTTPS only, except on this computer (a loopback address).
  static std::optional<QString> refusalFor(const QString& url);
};

}  // namespace corvantix
