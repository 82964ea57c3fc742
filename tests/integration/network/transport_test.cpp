// HTTPS and proxies with the real stack: a self-signed server is refused
// with the secure-connection sentence until its certificate is trusted, and
// the proxy variables send requests through a real tinyproxy.
#include "core/errors/exceptions.h"
#include "core/network/network_errors.h"
#include "core/network/retry_http_client.h"
#include "core/time/scheduler.h"
#include "data/datasources/remote/attendance_auth_service.h"
#include "standin_process.h"
#include "task_runner.h"
#include "virtual_clock.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::runToCompletion;

QString signIn(const testing::StandinProcess& standin, QtScheduler& scheduler) {
  testing::VirtualClock clock;
  AttendanceAuthService auth(createDesktopHttpClient(scheduler), clock);
  try {
    const LoggedInUser user =
        runToCompletion(auth.login(standin.baseUrl(), "demo@corvantix.test", "Demo-Pass1!", "DEMO"));
    return "signed in as " + user.displayName();
  } catch (const std::exception& e) {
    return errorMessageFor(e);
  }
}

// Trusts one more certificate, as if it were in the system's store, for the
// lifetime of this object.
class TrustedCertificate {
 public:
  explicit TrustedCertificate(const QString& path) : saved_(QSslConfiguration::defaultConfiguration()) {
    QSslConfiguration trusting = saved_;
    EXPECT_TRUE(trusting.addCaCertificates(path));
    QSslConfiguration::setDefaultConfiguration(trusting);
  }
  ~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(saved_); }

 private:
  QSslConfiguration saved_;
};

TEST(TransportTest, ASelfSignedServerIsRefusedUntilItsCertificateIsTrusted) {
  testing::StandinProcess standin({.tls = true});
  QtScheduler scheduler;
  EXPECT_EQ(signIn(standin, scheduler),
            "Couldn't establish a secure connection to the server. A firewall, antivirus, or proxy on this device may "
            "be blocking the app. Please check those and try again.");
  TrustedCertificate trusted(standin.certificatePath());
  EXPECT_EQ(signIn(standin, scheduler), "signed in as Dana Demo");
}

// tinyproxy on a free loopback port, logging every request it forwards.
class Tinyproxy {
 public:
  Tinyproxy() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    port_ = probe.serverPort();
    probe.close();
    QFile config(dir_.filePath("tinyproxy.conf"));
    EXPECT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nLogFile \"%2\"\nLogLevel Info\n"
                                "MaxClients 10\nAllow 127.0.0.1\n")
                     .arg(port_)
                     .arg(logPath())
                     .toUtf8());
    config.close();
    process_.start(QStringLiteral("tinyproxy"), {"-d", "-c", config.fileName()});
    if (!process_.waitForStarted(5000))
      throw std::runtime_error("tinyproxy did not start (is tinyproxy-bin installed?)");
    for (int i = 0; i < 100; ++i) {
      QTcpSocket socket;
      socket.connectToHost(QHostAddress::LocalHost, port_);
      if (socket.waitForConnected(100)) return;
      QThread::msleep(50);
    }
    throw std::runtime_error("tinyproxy did not listen");
  }
  ~Tinyproxy() {
    process_.kill();
    process_.waitForFinished();
  }
  [[nodiscard]] QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  [[nodiscard]] QString logPath() const { return dir_.filePath("tinyproxy.log"); }
  QString log() const {
    QFile file(logPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  quint16 port_ = 0;
};

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  void set(const char* name, const QByteArray& value) {
    saved_.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
    qputenv(name, value);
  }
  void unset(const char* name) {
    saved_.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
    qunsetenv(name);
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      const auto& [name, value, wasSet] = *it;
      if (wasSet)
        qputenv(name, value);
      else
        qunsetenv(name);
    }
  }

 private:
  std::vector<std::tuple<const char*, QByteArray, bool>> saved_;
};

TEST(TransportTest, TheProxyVariablesSendRequestsThroughTheProxy) {
  Tinyproxy proxy;
  ScopedEnvironment environment;
  for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) environment.unset(name);
  environment.set("http_proxy", proxy.url().toUtf8());
  environment.set("https_proxy", proxy.url().toUtf8());
  QtScheduler scheduler;

  testing::StandinProcess plain;
  EXPECT_EQ(signIn(plain, scheduler), "signed in as Dana Demo");
  EXPECT_TRUE(proxy.log().contains(QStringLiteral("POST %1auth/login").arg(plain.baseUrl())))
      << proxy.log().toStdString();

  testing::StandinProcess secure({.tls = true});
  TrustedCertificate trusted(secure.certificatePath());
  EXPECT_EQ(signIn(secure, scheduler), "signed in as Dana Demo");
  EXPECT_TRUE(proxy.log().contains(QStringLiteral("CONNECT 127.0.0.1:%1").arg(secure.port())))
      << proxy.log().toStdString();
}

}  // namespace
}  // namespace corvantix
