#pragma once

#include <QString>

#include <exception>

namespace corvantix {

// The sentence a screen shows for a failed request.
QString errorMessageFor(const std::exception& error);

// The service could not be reached (socket, HTTP client, other I/O error or
// a time-out): screens offer a retry for these. A TLS failure is not one.
bool isConnectivityFailure(const std::exception& error);

}  // namespace corvantix
