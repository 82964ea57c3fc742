#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>

namespace corvantix::testing {

// The stand-in attendance service on a loopback port, with the demo
// organisation and users (demo@… and sam@…), in a temporary folder of its
// own, with its test switches on.
class StandinProcess {
 public:
  struct Options {
    bool tls = false;
    int codeTtlSeconds = 600;
  };

  StandinProcess() : StandinProcess(Options{}) {}
  explicit StandinProcess(Options options) : options_(options) { start(); }
  ~StandinProcess() { stop(); }

  // Down and up again on the same port with the same data.
  void stop() {
    process_.kill();
    process_.waitForFinished();
  }
  void start() {
    QStringList args = {"--port",     QString::number(port_),
                        "--db",       dir_.filePath("standin.db"),
                        "--seed",     "--control",
                        "--code-ttl", QString::number(options_.codeTtlSeconds)};
    if (options_.tls) args << "--tls" << dir_.path();
    // To a file: a pipe nobody reads while a test waits elsewhere would fill
    // up and stall the service.
    process_.setStandardErrorFile(dir_.filePath("standin.log"), QIODevice::Append);
    process_.start(QCoreApplication::applicationDirPath() + "/attendance-standin", args);
    if (!process_.waitForStarted(5000)) throw std::runtime_error("attendance-standin did not start");
    int listening = 0;
    while (listening == 0 && process_.waitForReadyRead(5000)) {
      while (process_.canReadLine()) {
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("listening on 127.0.0.1:")) listening = line.mid(23).toInt();
      }
    }
    if (listening == 0) throw std::runtime_error("attendance-standin did not listen");
    port_ = listening;
  }

  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] QString baseUrl(const QString& environment = QStringLiteral("production")) const {
    return QStringLiteral("%1://127.0.0.1:%2/%3/api/application/")
        .arg(options_.tls ? "https" : "http")
        .arg(port_)
        .arg(environment);
  }
  [[nodiscard]] QString certificatePath() const { return dir_.filePath("cert.pem"); }
  // What the stand-in wrote to its log so far.
  [[nodiscard]] QByteArray log() const {
    QFile file(dir_.filePath("standin.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The newest password recovery code the stand-in wrote to its log.
  [[nodiscard]] QString lastRecoveryCode() const {
    const auto matches = QRegularExpression(QStringLiteral("password recovery code for user \\d+: (\\d{6})"))
                             .globalMatch(QString::fromUtf8(log()));
    QString code;
    for (auto it = matches; it.hasNext();) code = it.next().captured(1);
    return code;
  }

  // Sets test switches: fail_next, fail_status, fail_body, fail_content_type,
  // close_next, fail_path (the faults only for paths containing it, or with
  // a final "$" ending with it), delay_ms, clock_out_reason_required,
  // location_required.
  void control(const QJsonObject& switches) { call("POST", "/_standin/control", switches); }
  // batches_received, batch_duplicates and per batch its receipts.
  QJsonObject stats() { return call("GET", "/_standin/stats", {}); }

 private:
  QJsonObject call(const QByteArray& method, const QString& path, const QJsonObject& body) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(baseUrl().section('/', 0, 2) + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (options_.tls) {
      QSslConfiguration ssl = request.sslConfiguration();
      ssl.addCaCertificates(certificatePath());
      request.setSslConfiguration(ssl);
    }
    QNetworkReply* reply =
        manager.sendCustomRequest(request, method, method == "GET" ? QByteArray() : QJsonDocument(body).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) throw std::runtime_error("stand-in control call failed");
    return QJsonDocument::fromJson(reply->readAll()).object();
  }

  Options options_;
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
};

}  // namespace corvantix::testing
