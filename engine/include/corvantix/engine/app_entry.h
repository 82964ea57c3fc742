#pragma once

// The one call the host makes into the app library. The host creates the
// application object, the QML engine and the main window; the app library
// builds everything it shows into that window and talks back only through the
// messenger.

class QQmlEngine;
class QQuickWindow;

namespace corvantix {

class BinaryMessenger;

struct AppLaunchContext {
  QQmlEngine* engine = nullptr;
  QQuickWindow* mainWindow = nullptr;
  BinaryMessenger* messenger = nullptr;
};

using AppEntryFunction = void (*)(const AppLaunchContext* context);

inline constexpr const char* kAppEntrySymbol = "corvantix_app_entry";
// Prints the support report (`corvantix-tracker --diagnostics`); needs only
// an application object, no display.
using AppDiagnosticsFunction = void (*)();
inline constexpr const char* kAppDiagnosticsSymbol = "corvantix_app_diagnostics";
inline constexpr const char* kAppLibraryBaseName = "corvantix-app";

}  // namespace corvantix
