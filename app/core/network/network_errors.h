#pragma once

#include <QString>

#include <exception>

namespace corvantix {

// The sentence a screen shows for a failed request.
QString errorMessageFor(const std::exception& error);

}  // namespace corvantix
