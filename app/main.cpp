// Entry point of the app library: the host calls corvantix_app_entry once,
// with its QML engine, main window and the app's end of the channel.
#include "app_process.h"
#include "diagnostics.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "core/logging/log_file.h"
#include "core/network/attendance_api_config.h"
#include "core/settings/settings_preferences_store.h"
#include "core/time/local_zone.h"
#include "data/datasources/platform/platform_channel.h"

#include <corvantix/engine/app_entry.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <QQmlEngine>
#include <cstdio>

namespace corvantix {

void appMain(const AppLaunchContext& context) {
  // Local time is read from the zone file once, and again when it changes.
  new LocalZone(QString::fromLatin1(LocalZone::kSystemZoneFile), QCoreApplication::instance());
  // The support log first, so that it has every line.
  if (!LogFile::install(LogFile::defaultFolder())) {
    qCWarning(lcStartup).noquote() << "no log file in" << LogFile::defaultFolder();
  }
  PlatformServices::install(*context.messenger);
  context.engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
  // Owned by the application object: lives until the process ends.
  auto* process = new AppProcess(*context.engine, *context.mainWindow, QCoreApplication::instance());
  runDetached(process->start(), lcStartup(), QStringLiteral("start-up"));
}

}  // namespace corvantix

extern "C" __attribute__((visibility("default"))) void corvantix_app_entry(const corvantix::AppLaunchContext* context) {
  corvantix::appMain(*context);
}

extern "C" __attribute__((visibility("default"))) void corvantix_app_diagnostics() {
  using namespace corvantix;
  AttendanceApiConfig::setSystemSettings(SystemServiceSettings::load(SystemServiceSettings::defaultPath()));
  SettingsPreferencesStore preferences;
  // Where the data would be, without creating it.
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString data = base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("CorvantixTracker"));
  std::fputs(diagnosticsReport(preferences, data, LogFile::defaultFolder()).toUtf8().constData(), stdout);
}
