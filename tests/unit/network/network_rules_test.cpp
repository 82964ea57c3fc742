#include "core/errors/exceptions.h"
#include "core/network/desktop_proxy_factory.h"
#include "core/network/network_errors.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

TEST(ScutilProxyTest, EnabledProxiesWithHostAndPort) {
  const std::vector<std::pair<QString, std::optional<QString>>> cases = {
      {"<dictionary> {\n  HTTPSEnable : 1\n  HTTPSProxy : proxy.local\n  HTTPSPort : 3128\n}", "proxy.local:3128"},
      {"HTTPSEnable : 0\nHTTPSProxy : a\nHTTPSPort : 1\nHTTPEnable : 1\nHTTPProxy : 10.0.0.1\nHTTPPort : 8080",
       "10.0.0.1:8080"},
      {"HTTPSEnable : 1\nHTTPSProxy : proxy.local\n", std::nullopt},
      {"HTTPEnable : 10\nHTTPProxy : x\nHTTPPort : 1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [output, expected] : cases) EXPECT_EQ(parseScutilProxy(output), expected) << output.toStdString();
}

TEST(DesktopProxyFactoryTest, EnvironmentWinsThenSystemProxyThenDirect) {
  const auto hostsOf = [](DesktopProxyFactory& factory, const char* url) {
    QStringList hosts;
    for (const QNetworkProxy& proxy : factory.queryProxy(QNetworkProxyQuery(QUrl(url)))) {
      hosts << (proxy.type() == QNetworkProxy::NoProxy ? "DIRECT"
                                                       : proxy.hostName() + ":" + QString::number(proxy.port()));
    }
    return hosts;
  };
  QProcessEnvironment env;
  env.insert("https_proxy", "http://envproxy:3129");
  env.insert("no_proxy", "localhost,.internal.example");
  DesktopProxyFactory withEnv(env, QStringLiteral("proxy.local:3128"));
  EXPECT_EQ(hostsOf(withEnv, "https://api.example.com/x"), QStringList{"envproxy:3129"});
  EXPECT_EQ(hostsOf(withEnv, "http://api.example.com/x"), (QStringList{"proxy.local:3128", "DIRECT"}));
  EXPECT_EQ(hostsOf(withEnv, "https://svc.internal.example/x"), (QStringList{"proxy.local:3128", "DIRECT"}));

  DesktopProxyFactory nothing(QProcessEnvironment{}, std::nullopt);
  EXPECT_EQ(hostsOf(nothing, "https://api.example.com"), QStringList{"DIRECT"});
  QProcessEnvironment upper;
  upper.insert("HTTP_PROXY", "proxy.corp:80");
  DesktopProxyFactory upperCase(upper, std::nullopt);
  EXPECT_EQ(hostsOf(upperCase, "http://api.example.com"), QStringList{"proxy.corp:80"});
}

TEST(ErrorMessageTest, SentencesByKindOfFailure) {
  EXPECT_EQ(
      errorMessageFor(TlsException("handshake")),
      "Couldn't establish a secure connection to the server. A firewall, antivirus, or proxy on this device may be "
      "blocking the app. Please check those and try again.");
  EXPECT_EQ(errorMessageFor(ConnectionTimeoutException("slow")),
            "The server is taking too long to respond. Please check your internet connection and try again.");
  EXPECT_EQ(errorMessageFor(TimeoutException("slow")),
            "The server is taking too long to respond. Please check your internet connection and try again.");
  for (const NetworkException& e :
       {NetworkException("x"), static_cast<const NetworkException&>(SocketException("x"))}) {
    EXPECT_EQ(errorMessageFor(e), "Couldn't reach the server. Please check your internet connection and try again.");
  }
  EXPECT_EQ(errorMessageFor(HttpClientException("x")),
            "Couldn't reach the server. Please check your internet connection and try again.");
  EXPECT_EQ(errorMessageFor(AttendanceApiException("Invalid credentials", 401)), "Invalid credentials");
}

}  // namespace
}  // namespace corvantix
