#include "core/network/attendance_api_config.h"

#include "attendance_environments.h"

namespace corvantix {

QString AttendanceApiConfig::productionBaseUrl() { return QStringLiteral(CORVANTIX_API_URL_PRODUCTION); }
QString AttendanceApiConfig::preproductionBaseUrl() { return QStringLiteral(CORVANTIX_API_URL_PREPRODUCTION); }
QString AttendanceApiConfig::testingBaseUrl() { return QStringLiteral(CORVANTIX_API_URL_TESTING); }
QString AttendanceApiConfig::tryBaseUrl() { return QStringLiteral(CORVANTIX_API_URL_TRY); }
QString AttendanceApiConfig::newBaseUrl() { return QStringLiteral(CORVANTIX_API_URL_NEW); }

QString AttendanceApiConfig::baseUrlFor(const QString& environmentKey) {
  if (environmentKey == QLatin1String("preproduction")) return preproductionBaseUrl();
  if (environmentKey == QLatin1String("testing")) return testingBaseUrl();
  if (environmentKey == QLatin1String("try")) return tryBaseUrl();
  if (environmentKey == QLatin1String("new")) return newBaseUrl();
  return productionBaseUrl();
}

bool AttendanceApiConfig::isTestingServer(const QString& url) { return url.trimmed() == testingBaseUrl(); }

}  // namespace corvantix
