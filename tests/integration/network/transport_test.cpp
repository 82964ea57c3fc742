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

#include "core/network/network_status_reporter.h"
#include "core/network/qt_http_client.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

// A loopback port whose accept queue is full: further connection attempts
// are dropped unanswered, as by a firewall that discards packets.
class BlackHolePort {
 public:
  BlackHolePort() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 0);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Never accepted: these fill the queue.
    for (int i = 0; i < 3; ++i) {
      const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
      fillers_.push_back(client);
    }
    QThread::msleep(100);
  }
  ~BlackHolePort() {
    for (int fd : fillers_) ::close(fd);
    ::close(listener_);
  }
  [[nodiscard]] QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api/application/home").arg(port_)); }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

QString failureOf(HttpClient& client, const QUrl& url) {
  HttpRequest request;
  request.method = "GET";
  request.url = url;
  try {
    runToCompletion(client.send(request), 30000);
    return QStringLiteral("<answered>");
  } catch (const SocketException& e) {
    return QStringLiteral("socket: ") + errorMessageFor(e);
  } catch (const ConnectionTimeoutException& e) {
    return QStringLiteral("time-out: ") + errorMessageFor(e);
  } catch (const std::exception& e) {
    return QStringLiteral("other: ") + QString::fromUtf8(e.what());
  }
}

TEST(TransportTest, AConnectionThatNeverCompletesIsUnreachableAndASilentServerIsSlow) {
  constexpr int kShortTimeoutMs = 800;
  BlackHolePort blackHole;
  QtHttpClient plain(kShortTimeoutMs);
  const QString unreachable =
      QStringLiteral("socket: Couldn't reach the server. Please check your internet connection and try again.");
  EXPECT_EQ(failureOf(plain, blackHole.url()), unreachable);

  // Retried twice, then the server counts as unreachable.
  QtScheduler scheduler;
  NetworkStatusReporter& reporter = NetworkStatusReporter::instance();
  reporter.reportReachable();
  RetryHttpClient retrying(std::make_unique<QtHttpClient>(kShortTimeoutMs), scheduler, reporter);
  EXPECT_EQ(failureOf(retrying, blackHole.url()), unreachable);
  EXPECT_FALSE(reporter.reachable());
  reporter.reportReachable();

  // Connected, the request sent, and no answer: a time-out.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&silent] {
    while (QTcpSocket* held = silent.nextPendingConnection()) held->setParent(&silent);
  });
  EXPECT_EQ(failureOf(plain, QUrl(QStringLiteral("http://127.0.0.1:%1/home").arg(silent.serverPort()))),
            "time-out: The server is taking too long to respond. Please check your internet connection and try "
            "again.");
}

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
