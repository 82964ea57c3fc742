#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace corvantix::testing {

// A small HTTP server on a free loopback port, on the test's event loop. It
// can drop the next connections without answering, and records what it got.
class FlakyHttpServer : public QObject {
  Q_OBJECT

 public:
  struct Request {
    QByteArray method;
    QByteArray path;
    QByteArray headers;
    QByteArray body;
  };

  FlakyHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &FlakyHttpServer::accept);
  }

  [[nodiscard]] quint16 port() const { return server_.serverPort(); }
  [[nodiscard]] QString url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
  }

  void closeNext(int connections) { dropsLeft_ = connections; }
  // Take requests and never answer them.
  void hang(bool on) { hang_ = on; }
  // `headers`: more header lines, each ending in "\r\n" ("Location: …\r\n").
  void respondWith(int status, QByteArray body, QByteArray headers = {}) {
    status_ = status;
    body_ = std::move(body);
    headers_ = std::move(headers);
  }

  QList<Request> requests;
  int dropped = 0;

 private:
  void accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      if (dropsLeft_ > 0) {
        --dropsLeft_;
        ++dropped;
        // Read the request, start an answer, then hang up in the middle of
        // it. (A connection closed before any byte of an answer is re-sent
        // once by Qt's HTTP channel on its own; one closed mid-answer is
        // reported as it is.)
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
          socket->readAll();
          socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{");
          socket->flush();
          socket->abort();
        });
        continue;
      }
      auto buffer = std::make_shared<QByteArray>();
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray head = buffer->left(end);
        qsizetype length = 0;
        for (const QByteArray& line : head.split('\n')) {
          if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        }
        if (buffer->size() < end + 4 + length) return;
        if (hang_) return;
        const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
        requests.append({first.value(0), first.value(1), head, buffer->mid(end + 4, length)});
        socket->write("HTTP/1.1 " + QByteArray::number(status_) + " X\r\nContent-Type: application/json\r\n" +
                      headers_ + "Connection: close\r\nContent-Length: " + QByteArray::number(body_.size()) +
                      "\r\n\r\n" + body_);
        socket->disconnectFromHost();
      });
    }
  }

  QTcpServer server_;
  int dropsLeft_ = 0;
  bool hang_ = false;
  int status_ = 200;
  QByteArray body_ = "{}";
  QByteArray headers_;
};

}  // namespace corvantix::testing
