#pragma once

#include <QNetworkProxyFactory>
#include <QProcessEnvironment>

#include <optional>

namespace corvantix {

// "host:port" from the output of `scutil --proxy`: HTTPS first, then HTTP,
// each only when enabled and with both host and port.
std::optional<QString> parseScutilProxy(const QString& output);

// The system proxy, read once per process before any client is built.
class SystemProxyResolver {
 public:
  // Never fails: no tool, no settings or odd output mean no system proxy.
  static void init();
  static std::optional<QString> systemProxy();
  static void setSystemProxyForTesting(std::optional<QString> proxy);
};

// The proxy rule asked for every connection: the environment's proxy
// variables for the URL's scheme win; else the system proxy (then direct);
// else direct.
class DesktopProxyFactory final : public QNetworkProxyFactory {
 public:
  explicit DesktopProxyFactory(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                               std::optional<QString> systemProxy = SystemProxyResolver::systemProxy());
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;

 private:
  std::optional<QNetworkProxy> fromEnvironment(const QUrl& url) const;
  QProcessEnvironment environment_;
  std::optional<QString> systemProxy_;
};

}  // namespace corvantix
