#include "core/network/desktop_proxy_factory.h"

#include <QProcess>
#include <QRegularExpression>

namespace corvantix {
namespace {

std::optional<QString> g_systemProxy;

std::optional<QNetworkProxy> proxyFromUrlText(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  QUrl url = QUrl::fromUserInput(text.trimmed());
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  const bool socks = url.scheme().startsWith(QLatin1String("socks"));
  QNetworkProxy proxy(socks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy, url.host(),
                      static_cast<quint16>(url.port(socks ? 1080 : 8080)));
  if (!url.userName().isEmpty()) {
    proxy.setUser(url.userName());
    proxy.setPassword(url.password());
  }
  return proxy;
}

bool bypassed(const QString& host, const QString& noProxy) {
  for (QString entry : noProxy.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    entry = entry.trimmed().toLower();
    if (entry == QLatin1String("*")) return true;
    if (entry.startsWith(QLatin1Char('.'))) entry = entry.mid(1);
    const QString h = host.toLower();
    if (h == entry || h.endsWith(QLatin1Char('.') + entry)) return true;
  }
  return false;
}

}  // namespace

std::optional<QString> parseScutilProxy(const QString& output) {
  for (const QString& prefix : {QStringLiteral("HTTPS"), QStringLiteral("HTTP")}) {
    const QRegularExpression enabled(prefix + QStringLiteral("Enable\\s*:\\s*1\\b"));
    if (!enabled.match(output).hasMatch()) continue;
    const auto host = QRegularExpression(prefix + QStringLiteral("Proxy\\s*:\\s*(\\S+)")).match(output);
    const auto port = QRegularExpression(prefix + QStringLiteral("Port\\s*:\\s*(\\d+)")).match(output);
    if (host.hasMatch() && port.hasMatch()) return host.captured(1) + QLatin1Char(':') + port.captured(1);
  }
  return std::nullopt;
}

void SystemProxyResolver::init() {
#if defined(Q_OS_MACOS)
  QProcess tool;
  tool.start(QStringLiteral("scutil"), {QStringLiteral("--proxy")});
  if (tool.waitForFinished(5000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0) {
    g_systemProxy = parseScutilProxy(QString::fromUtf8(tool.readAllStandardOutput()));
  }
#else
  // The desktop's manual proxy setting, where GNOME's settings can be read.
  const auto read = [](const QStringList& args) -> QString {
    QProcess tool;
    tool.start(QStringLiteral("gsettings"), args);
    if (!tool.waitForFinished(3000) || tool.exitCode() != 0) return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed().remove(QLatin1Char('\''));
  };
  if (read({QStringLiteral("get"), QStringLiteral("org.gnome.system.proxy"), QStringLiteral("mode")}) !=
      QLatin1String("manual")) {
    return;
  }
  for (const QString& kind :
       {QStringLiteral("org.gnome.system.proxy.https"), QStringLiteral("org.gnome.system.proxy.http")}) {
    const QString host = read({QStringLiteral("get"), kind, QStringLiteral("host")});
    const QString port = read({QStringLiteral("get"), kind, QStringLiteral("port")});
    if (!host.isEmpty() && port.toInt() > 0) {
      g_systemProxy = host + QLatin1Char(':') + port;
      return;
    }
  }
#endif
}

std::optional<QString> SystemProxyResolver::systemProxy() { return g_systemProxy; }

void SystemProxyResolver::setSystemProxyForTesting(std::optional<QString> proxy) { g_systemProxy = std::move(proxy); }

DesktopProxyFactory::DesktopProxyFactory(QProcessEnvironment environment, std::optional<QString> systemProxy)
    : environment_(std::move(environment)), systemProxy_(std::move(systemProxy)) {}

std::optional<QNetworkProxy> DesktopProxyFactory::fromEnvironment(const QUrl& url) const {
  const auto value = [this](const char* name) {
    const QString lower = environment_.value(QString::fromLatin1(name));
    return lower.isEmpty() ? environment_.value(QString::fromLatin1(name).toUpper()) : lower;
  };
  if (bypassed(url.host(), value("no_proxy"))) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  QString configured = scheme == QLatin1String("https") ? value("https_proxy") : value("http_proxy");
  if (configured.isEmpty()) configured = value("all_proxy");
  return proxyFromUrlText(configured);
}

QList<QNetworkProxy> DesktopProxyFactory::queryProxy(const QNetworkProxyQuery& query) {
  if (auto proxy = fromEnvironment(query.url())) return {*proxy};
  if (systemProxy_) {
    if (auto proxy = proxyFromUrlText(QStringLiteral("http://") + *systemProxy_)) {
      return {*proxy, QNetworkProxy(QNetworkProxy::NoProxy)};  // the proxy, then direct
    }
  }
  return {QNetworkProxy(QNetworkProxy::NoProxy)};
}

}  // namespace corvantix
