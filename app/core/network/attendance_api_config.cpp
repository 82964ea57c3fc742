#include "core/network/attendance_api_config.h"

#include "attendance_environments.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QUrl>

namespace corvantix {
namespace {

SystemServiceSettings& systemSettingsInForce() {
  static SystemServiceSettings settings;
  return settings;
}

QString builtIn(const char* key, const char* url) {
  const auto& urls = systemSettingsInForce().environmentUrls;
  const auto it = urls.find(QString::fromLatin1(key));
  return it != urls.end() ? it->second : QString::fromUtf8(url);
}

// A value as an administrator writes it, or as the program writes its own
// preferences ("s:" before text).
std::optional<QString> textValue(const QSettings& file, const QString& key) {
  QString value = file.value(key).toString().trimmed();
  if (value.startsWith(QLatin1String("s:"))) value = value.mid(2).trimmed();
  if (value.isEmpty()) return std::nullopt;
  return value;
}

const char* const kEnvironments[] = {"production", "preproduction", "testing", "try", "new"};

}  // namespace

SystemServiceSettings SystemServiceSettings::load(const QString& path) {
  SystemServiceSettings settings;
  if (path.isEmpty() || !QFileInfo(path).isReadable()) return settings;
  const QSettings file(path, QSettings::IniFormat);
  for (const char* environment : kEnvironments) {
    const QString key = QStringLiteral("api_url_") + QLatin1String(environment);
    if (const auto url = textValue(file, key)) settings.environmentUrls[QLatin1String(environment)] = *url;
  }
  settings.baseUrl = textValue(file, QStringLiteral("attendance_api_base_url"));
  settings.environment = textValue(file, QStringLiteral("environment"));
  const QString locked = textValue(file, QStringLiteral("environment_locked")).value_or(QString()).toLower();
  settings.locked =
      locked == QLatin1String("true") || locked == QLatin1String("b:true") || locked == QLatin1String("1");
  return settings;
}

QString SystemServiceSettings::defaultPath() {
  QStringList folders = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  if (folders.isEmpty()) folders << QStringLiteral("/etc/xdg");
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(QStringLiteral("Corvantix/CorvantixTracker.ini"));
    if (QFileInfo::exists(path)) return path;
  }
  return QDir(folders.first()).filePath(QStringLiteral("Corvantix/CorvantixTracker.ini"));
}

void AttendanceApiConfig::setSystemSettings(SystemServiceSettings settings) {
  systemSettingsInForce() = std::move(settings);
}

const SystemServiceSettings& AttendanceApiConfig::systemSettings() { return systemSettingsInForce(); }

std::optional<QString> AttendanceApiConfig::systemBaseUrl() {
  const SystemServiceSettings& settings = systemSettingsInForce();
  if (settings.baseUrl) return settings.baseUrl;
  if (settings.environment) return baseUrlFor(*settings.environment);
  return std::nullopt;
}

QString AttendanceApiConfig::productionBaseUrl() { return builtIn("production", CORVANTIX_API_URL_PRODUCTION); }
QString AttendanceApiConfig::preproductionBaseUrl() {
  return builtIn("preproduction", CORVANTIX_API_URL_PREPRODUCTION);
}
QString AttendanceApiConfig::testingBaseUrl() { return builtIn("testing", CORVANTIX_API_URL_TESTING); }
QString AttendanceApiConfig::tryBaseUrl() { return builtIn("try", CORVANTIX_API_URL_TRY); }
QString AttendanceApiConfig::newBaseUrl() { return builtIn("new", CORVANTIX_API_URL_NEW); }

QString AttendanceApiConfig::baseUrlFor(const QString& environmentKey) {
  if (environmentKey == QLatin1String("preproduction")) return preproductionBaseUrl();
  if (environmentKey == QLatin1String("testing")) return testingBaseUrl();
  if (environmentKey == QLatin1String("try")) return tryBaseUrl();
  if (environmentKey == QLatin1String("new")) return newBaseUrl();
  return productionBaseUrl();
}

bool AttendanceApiConfig::isTestingServer(const QString& url) { return url.trimmed() == testingBaseUrl(); }

std::optional<QString> AttendanceApiConfig::refusalFor(const QString& url) {
  const QUrl address(url.trimmed());
  const QString scheme = address.scheme().toLower();
  if (scheme == QLatin1String("https") && !address.host().isEmpty()) return std::nullopt;
  const QString host = address.host().toLower();
  const bool loopback = host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
  if (scheme == QLatin1String("http") && loopback) return std::nullopt;
  return QStringLiteral(
             "The service address \"%1\" is not secure: it must start with https://. Ask your administrator to "
             "correct it.")
      .arg(url.trimmed());
}

}  // namespace corvantix
