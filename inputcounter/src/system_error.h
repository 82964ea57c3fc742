#pragma once

#include <cerrno>
#include <string>
#include <system_error>

namespace corvantix::inputcounter {

[[noreturn]] inline void throwSystemError(const std::string& what, int error = errno) {
  throw std::system_error(error, std::generic_category(), what);
}

}  // namespace corvantix::inputcounter
