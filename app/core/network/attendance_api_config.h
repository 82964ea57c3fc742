#pragma once

#include <QString>

namespace corvantix {

// The attendance service environments. Their base URLs are build settings
// (CMake cache variables CORVANTIX_API_URL_*).
class AttendanceApiConfig {
 public:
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
};

}  // namespace corvantix
