#pragma once

#include <QString>

namespace corvantix {

// Throws UnsupportedOperationException unless `operatingSystem` is one of
// "windows", "macos", "linux".
void ensureDesktopPlatformFor(const QString& operatingSystem);

// The running operating system's name in the words above ("linux", ...).
QString currentOperatingSystem();

void ensureDesktopPlatform();

}  // namespace corvantix
