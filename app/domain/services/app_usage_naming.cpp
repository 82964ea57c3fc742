#include "domain/services/app_usage_naming.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace corvantix {

bool isBrowserProcess(const QString& processName) {
  static const QSet<QString> browsers{
      "chrome.exe",
      "chromium.exe",
      "msedge.exe",
      "firefox.exe",
      "librewolf.exe",
      "waterfox.exe",
      "opera.exe",
      "opera_gx.exe",
      "brave.exe",
      "vivaldi.exe",
      "arc.exe",
      "iexplore.exe",
      "duckduckgo.exe",
      "tor.exe",
      "com.google.chrome",
      "com.google.chrome.beta",
      "com.google.chrome.canary",
      "org.chromium.chromium",
      "com.apple.safari",
      "com.apple.safaritechnologypreview",
      "org.mozilla.firefox",
      "org.mozilla.firefoxdeveloperedition",
      "org.mozilla.librewolf",
      "com.microsoft.edgemac",
      "com.microsoft.edgemac.beta",
      "com.brave.browser",
      "com.brave.browser.beta",
      "com.operasoftware.opera",
      "com.operasoftware.operagx",
      "com.vivaldi.vivaldi",
      "company.thebrowser.browser",
      "com.duckduckgo.macos.browser",
      "google chrome",
      "chromium",
      "safari",
      "firefox",
      "microsoft edge",
      "brave browser",
      "opera",
      "vivaldi",
      "arc",
      // Linux window classes and process names of the same browsers.
      "firefox-esr",
      "google-chrome",
      "google-chrome-stable",
      "chromium-browser",
      "brave-browser",
      "microsoft-edge",
      "microsoft-edge-stable",
      "vivaldi-stable",
      "librewolf",
      "waterfox",
  };
  return browsers.contains(processName.trimmed().toLower());
}

std::optional<QString> hostnameFromUrl(const std::optional<QString>& url) {
  if (!url || url->trimmed().isEmpty()) return std::nullopt;
  const QString text = url->trimmed();
  // A URI has a scheme when it starts with "<letter><letters, digits, + . ->:".
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  QUrl uri;
  if (scheme.match(text).hasMatch()) {
    uri = QUrl(text, QUrl::StrictMode);
    const QString name = uri.scheme().toLower();
    if (!uri.isValid() || (name != QLatin1String("http") && name != QLatin1String("https"))) return std::nullopt;
  } else {
    uri = QUrl(QStringLiteral("https://") + text, QUrl::StrictMode);
    if (!uri.isValid()) return std::nullopt;
  }
  QString host = uri.host().toLower();
  static const QRegularExpression validHost(
      QStringLiteral("^[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)*$"));
  if (!validHost.match(host).hasMatch()) return std::nullopt;
  if (host.startsWith(QLatin1String("www."))) host = host.mid(4);
  return host;
}

QString appDisplayNameFrom(const QString& processName) {
  const QString trimmed = processName.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Unknown");
  QString name = trimmed;
  if (name.endsWith(QLatin1String(".app"), Qt::CaseInsensitive) ||
      name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
    name.chop(4);
  }
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0 && dot != name.size() - 1) name = name.mid(dot + 1);
  if (name.isEmpty()) return trimmed;
  name[0] = name[0].toUpper();
  return name;
}

QString resolveAppDisplayName(const std::optional<QString>& appDisplayName, const QString& processName) {
  const QString given = appDisplayName.value_or(QString()).trimmed();
  return given.isEmpty() ? appDisplayNameFrom(processName) : given;
}

ResolvedUsageIdentity resolveUsageIdentity(const std::optional<QString>& appDisplayName, const QString& processName,
                                           const std::optional<QString>& url) {
  const bool browser = isBrowserProcess(processName);
  if (browser) {
    if (auto host = hostnameFromUrl(url)) return {QStringLiteral("website"), *host, *host};
  }
  return {browser ? QStringLiteral("website") : QStringLiteral("app"), processName,
          resolveAppDisplayName(appDisplayName, processName)};
}

}  // namespace corvantix
