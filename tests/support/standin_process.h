#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

namespace corvantix::testing {

// The stand-in attendance service on a free loopback port, with the demo
// organisation and user, in a temporary folder of its own.
class StandinProcess {
 public:
  StandinProcess() {
    process_.start(QCoreApplication::applicationDirPath() + "/attendance-standin",
                   {"--port", "0", "--db", dir_.filePath("standin.db"), "--seed"});
    if (!process_.waitForStarted(5000)) throw std::runtime_error("attendance-standin did not start");
    while (port_ == 0 && process_.waitForReadyRead(5000)) {
      while (process_.canReadLine()) {
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("listening on 127.0.0.1:")) port_ = line.mid(23).toInt();
      }
    }
    if (port_ == 0) throw std::runtime_error("attendance-standin did not listen");
  }
  ~StandinProcess() {
    process_.kill();
    process_.waitForFinished();
  }
  [[nodiscard]] QString baseUrl(const QString& environment = QStringLiteral("production")) const {
    return QStringLiteral("http://127.0.0.1:%1/%2/api/application/").arg(port_).arg(environment);
  }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
};

}  // namespace corvantix::testing
