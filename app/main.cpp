// Entry point of the app library: the host calls corvantix_app_entry once,
// with its QML engine, main window and the app's end of the channel.
#include "app_process.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "data/datasources/platform/platform_channel.h"

#include <corvantix/engine/app_entry.h>

#include <QCoreApplication>
#include <QQmlEngine>

namespace corvantix {

void appMain(const AppLaunchContext& context) {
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
