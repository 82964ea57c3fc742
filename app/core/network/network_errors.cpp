#include "core/network/network_errors.h"

#include "core/errors/exceptions.h"

namespace corvantix {

QString errorMessageFor(const std::exception& error) {
  if (dynamic_cast<const TlsException*>(&error) != nullptr) {
    return QStringLiteral(
        "Couldn't establish a secure connection to the server. A firewall, antivirus, or proxy on this device may be "
        "blocking the app. Please check those and try again.");
  }
  if (dynamic_cast<const ConnectionTimeoutException*>(&error) != nullptr ||
      dynamic_cast<const TimeoutException*>(&error) != nullptr) {
    return QStringLiteral(
        "The server is taking too long to respond. Please check your internet connection and try again.");
  }
  if (dynamic_cast<const NetworkException*>(&error) != nullptr) {
    return QStringLiteral("Couldn't reach the server. Please check your internet connection and try again.");
  }
  return QString::fromUtf8(error.what());
}

bool isConnectivityFailure(const std::exception& error) {
  return dynamic_cast<const SocketException*>(&error) != nullptr ||
         dynamic_cast<const HttpClientException*>(&error) != nullptr ||
         dynamic_cast<const IoException*>(&error) != nullptr ||
         dynamic_cast<const ConnectionTimeoutException*>(&error) != nullptr ||
         dynamic_cast<const TimeoutException*>(&error) != nullptr;
}

}  // namespace corvantix
