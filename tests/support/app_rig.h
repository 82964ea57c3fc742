#pragma once

#include "composition_root.h"
#include "core/settings/settings_preferences_store.h"
#include "data/datasources/platform/platform_channel.h"
#include "data/datasources/remote/attendance_auth_storage.h"
#include "fake_channel_host.h"
#include "fixed_location.h"
#include "in_memory_credential_store.h"
#include "in_memory_preferences_store.h"
#include "infrastructure/linux/qt_window_manager.h"
#include "presentation/app_scope.h"
#include "presentation/root_view.h"
#include "standin_process.h"
#include "standin_sign_in.h"
#include "task_runner.h"
#include "ui_driver.h"

#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

namespace corvantix::testing {

// The whole application above the host: the real registry (real SQLite in a
// temporary folder, the real HTTP stack against the stand-in, in-memory
// preferences — or their real INI file — and an in-memory credential store), the real state machines and the real
// QML root in a window, driven through `ui`.
class AppRig {
 public:
  struct Options {
    // Signed in to the stand-in before the application starts.
    bool signedIn = false;
    // The preferences in their INI file (in `dir`) instead of in memory.
    bool preferencesOnDisk = false;
  };

  // The host's end of the channel, as the real host provides it; shared by
  // every rig of the process.
  static FakeChannelHost& host() {
    static FakeChannelHost fake;
    return fake;
  }

  AppRig(StandinProcess& standin, Options options) : ui(window) {
    if (options.preferencesOnDisk) {
      preferences = std::make_shared<SettingsPreferencesStore>(dir.filePath(QStringLiteral("settings/settings.ini")));
    } else {
      preferences = std::make_shared<InMemoryPreferencesStore>();
    }
    FakeChannelHost& host = AppRig::host();
    static const bool installed = [&host] {
      PlatformServices::install(host.appEnd());
      // What the window, sign-in and tracking paths ask of the host, as a
      // desktop where nobody types; the rest stays "not implemented", as
      // from a host that lacks it.
      for (const char* method :
           {"resetInputEventCounter", "setOverlayWindowLevel", "activateApp", "startInputEventCounter",
            "stopInputEventCounter", "resetInputInterval", "getForegroundWindow"}) {
        host.answer(method, EncodableValue());
      }
      EncodableMap noInput;
      noInput.emplace("keyboard", std::int64_t{0});
      noInput.emplace("mouse", std::int64_t{0});
      host.answer("getInputEventCounts", EncodableValue(noInput));
      host.answer("snapshotIntervalInputCounts", EncodableValue(noInput));
      host.answer("isMicrophoneInUse", EncodableValue(false));
      return true;
    }();
    (void)installed;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    preferences->setString(QString::fromLatin1(AttendanceAuthStorage::kBaseUrlKey), standin.baseUrl());
    if (options.signedIn) {
      auto storage = runToCompletion(AttendanceAuthStorage::create(*preferences, credentials));
      signInToStandin(standin, *storage);
    }
    InjectionOverrides overrides;
    overrides.preferences = [p = preferences] { return p; };
    overrides.credentials = credentials;
    overrides.appRootDir = dir.path();
    overrides.windowManager = std::make_shared<QtWindowManager>(window);
    overrides.location = std::make_shared<FixedLocation>();  // a machine without positioning
    runToCompletion(configureDependencies(registry, std::move(overrides)));
    window.resize(500, 360);
    scope = std::make_unique<AppScope>(registry, window);
    AppScope::install(engine, scope.get());
    root = std::make_unique<RootView>(engine, window);
    root->showRoot();
  }
  ~AppRig() {
    root.reset();  // views first: they follow the state machines
    // The host's answers still on their way land while the services that
    // wait for them exist (the channel outlives every rig).
    UiDriver::wait(150);
    scope.reset();
  }

  [[nodiscard]] QSize windowSize() const { return window.size(); }

  QTemporaryDir dir;
  std::shared_ptr<PreferencesStore> preferences;
  std::shared_ptr<InMemoryCredentialStore> credentials = std::make_shared<InMemoryCredentialStore>();
  ServiceRegistry registry;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<AppScope> scope;
  std::unique_ptr<RootView> root;
  UiDriver ui;
};

// One way a screen's first load fails: the stand-in's faults, the view the
// screen shows, the field of its message (and the message, where the test
// knows it) and the button that loads the screen again.
struct FirstLoadFailure {
  const char* what;
  QJsonObject control;
  const char* view;
  const char* messageField;
  QString message;
  const char* retry;
};

}  // namespace corvantix::testing
