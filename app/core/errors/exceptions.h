#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace corvantix {

// Base of every failure this application throws on purpose. The text form of
// an exception is its message (what()).
class AppException : public std::runtime_error {
 public:
  explicit AppException(const QString& message) : std::runtime_error(message.toStdString()) {}
  [[nodiscard]] QString message() const { return QString::fromUtf8(what()); }
};

// The running system is not one this program supports.
class UnsupportedOperationException : public AppException {
 public:
  using AppException::AppException;
};

// A programming error: a value assigned twice, a service looked up that was
// never registered, a state machine used after close.
class StateError : public AppException {
 public:
  using AppException::AppException;
};

// An awaited operation did not finish in its time limit.
class TimeoutException : public AppException {
 public:
  using AppException::AppException;
};

// The attendance service refused a request or answered with something that
// could not be read.
class AttendanceApiException : public AppException {
 public:
  explicit AttendanceApiException(const QString& message, std::optional<int> statusCode = std::nullopt)
      : AppException(message), statusCode_(statusCode) {}
  [[nodiscard]] std::optional<int> statusCode() const { return statusCode_; }

 private:
  std::optional<int> statusCode_;
};

class DesktopTrackingApiException : public AttendanceApiException {
 public:
  using AttendanceApiException::AttendanceApiException;
};

class AttendanceAuthException : public AppException {
 public:
  using AppException::AppException;
};

// Failures below the HTTP layer, told apart by kind so that retry rules and
// user messages can differ.
class NetworkException : public AppException {
 public:
  using AppException::AppException;
};
class SocketException : public NetworkException {
 public:
  using NetworkException::NetworkException;
};
class TlsException : public NetworkException {
 public:
  using NetworkException::NetworkException;
};
class ConnectionTimeoutException : public NetworkException {
 public:
  using NetworkException::NetworkException;
};
class HttpClientException : public NetworkException {
 public:
  using NetworkException::NetworkException;
};
class IoException : public NetworkException {
 public:
  using NetworkException::NetworkException;
};

// Errors of the native channel: an error answer from the host, an answer of
// the wrong shape, or a method the host does not implement.
class PlatformException : public AppException {
 public:
  PlatformException(QString code, const QString& message)
      : AppException(message.isEmpty() ? code : code + QStringLiteral(": ") + message), code_(std::move(code)) {}
  [[nodiscard]] const QString& code() const { return code_; }

 private:
  QString code_;
};

class MissingPluginException : public AppException {
 public:
  using AppException::AppException;
};

}  // namespace corvantix
