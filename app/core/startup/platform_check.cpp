#include "core/startup/platform_check.h"

#include "core/errors/exceptions.h"

#include <QSysInfo>

namespace corvantix {

void ensureDesktopPlatformFor(const QString& operatingSystem) {
  if (operatingSystem == QLatin1String("windows") || operatingSystem == QLatin1String("macos") ||
      operatingSystem == QLatin1String("linux")) {
    return;
  }
  throw UnsupportedOperationException(
      QStringLiteral("Corvantix Tracker supports Windows, macOS and Linux desktop only (got \"%1\").")
          .arg(operatingSystem));
}

QString currentOperatingSystem() {
#if defined(Q_OS_LINUX)
  return QStringLiteral("linux");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
  return QStringLiteral("windows");
#else
  return QSysInfo::productType();
#endif
}

void ensureDesktopPlatform() { ensureDesktopPlatformFor(currentOperatingSystem()); }

}  // namespace corvantix
