#pragma once

#include <string_view>

namespace corvantix::inputcounter {

// Lines on standard error with the kernel-style priority prefix that the
// journal reads ("<3>" error … "<7>" debug). Nothing a user typed is ever
// logged: no key code, no count of a single connection.
enum class LogLevel { kError = 3, kWarning = 4, kInfo = 6, kDebug = 7 };

void logLine(LogLevel level, std::string_view text);
// Lines above this level are dropped (kInfo unless changed).
void setLogThreshold(LogLevel level);

}  // namespace corvantix::inputcounter
