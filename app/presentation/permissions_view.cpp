#include "presentation/permissions_view.h"

#include "data/datasources/platform/system_location_data_source.h"
#include "domain/services/tracker_health.h"
#include "presentation/blocs/attendance_bloc.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "presentation/app_scope.h"

#include <QGuiApplication>
#include <QVariantMap>

#include <exception>

namespace corvantix {
namespace {

QVariantMap row(const QString& title, bool ok, const QString& whenOk, const QString& otherwise) {
  return {{QStringLiteral("title"), title},
          {QStringLiteral("subtitle"), ok ? whenOk : otherwise},
          {QStringLiteral("ok"), ok}};
}

// An X11 desktop: the display's own extensions, each whole or missing.
QVariantList x11Rows(const DesktopCapabilities& desktop) {
  const auto whole = [](Coverage coverage) { return coverage == Coverage::Whole; };
  return {row(QStringLiteral("Window titles"), whole(desktop.activeWindow),
              QStringLiteral("The window manager names the active window"),
              QStringLiteral("The window manager does not name the active window (_NET_ACTIVE_WINDOW), so apps and "
                             "websites cannot be recorded. Use a window manager that follows the EWMH standard.")),
          row(QStringLiteral("Keys and clicks"), whole(desktop.inputCounting),
              QStringLiteral("Key and button presses can be counted"),
              QStringLiteral("The X server lacks XInput 2, so keys and clicks cannot be counted.")),
          row(QStringLiteral("Idle time"), whole(desktop.idleTime),
              QStringLiteral("The time since your last input can be read"),
              QStringLiteral("The X server lacks the MIT-SCREEN-SAVER extension, so idle time cannot be told. "
                             "Enable it in the X server's settings.")),
          row(QStringLiteral("Screenshots"), whole(desktop.screenCapture), QStringLiteral("The screen can be captured"),
              QStringLiteral("The screen could not be read, so screenshots cannot be taken."))};
}

// A Wayland desktop: green only where the source sees the whole desktop;
// otherwise what is missing, in the desktop's terms, and what to do.
QVariantList waylandRows(const DesktopCapabilities& desktop) {
  const auto sensorRow = [](const QString& title, Coverage coverage, const QString& whole, const QString& partial,
                            const QString& missing) {
    return row(title, coverage == Coverage::Whole, whole, coverage == Coverage::Partial ? partial : missing);
  };
  // On GNOME the program's Shell extension gives both the window in front
  // and screenshots.
  const QString extension = desktop.desktop == DesktopKind::Gnome
                                ? QStringLiteral(
                                      " Turn on the Corvantix Tracker extension in GNOME's Extensions app, "
                                      "then start Corvantix Tracker again.")
                                : QString();
  return {sensorRow(QStringLiteral("Window titles"), desktop.activeWindow,
                    QStringLiteral("The desktop names the window in front"),
                    QStringLiteral("This desktop names only its X11 applications' windows: time in the others is "
                                   "recorded as \u201cUnknown application\u201d.") +
                        extension,
                    QStringLiteral("This desktop does not tell applications which window is in front, so apps and "
                                   "websites cannot be recorded.") +
                        extension),
          desktop.inputHelper
              ? row(QStringLiteral("Keys and clicks"), desktop.inputCounting == Coverage::Whole,
                    QStringLiteral("Counted by the input helper"),
                    QStringLiteral("The input helper counts nothing for you now: it cannot be reached, finds no "
                                   "keyboard or mouse, or another user's session has the seat. Keys and clicks are "
                                   "not counted until it does."))
              : sensorRow(QStringLiteral("Keys and clicks"), desktop.inputCounting,
                          QStringLiteral("Key and button presses can be counted"),
                          QStringLiteral("Counted only in X11 applications on this desktop \u2014 ask your "
                                         "administrator to install the input helper"),
                          QStringLiteral("Not counted on this desktop \u2014 ask your administrator to install the "
                                         "input helper")),
          sensorRow(QStringLiteral("Idle time"), desktop.idleTime,
                    QStringLiteral("The desktop tells the time since your last input"), QString(),
                    QStringLiteral("This desktop does not tell applications the time since your last input: a second "
                                   "counts as active only when a key or click was counted in it, and the idle prompt "
                                   "cannot come.")),
          sensorRow(QStringLiteral("Screenshots"), desktop.screenCapture,
                    QStringLiteral("The desktop lets the screen be captured"), QString(),
                    QStringLiteral("This desktop gives applications no screenshots, or they were refused when it "
                                   "asked, so none are taken.") +
                        extension)};
}

// Websites are read from the browser in front the way a screen reader reads
// them, which browsers allow only while the desktop's accessibility is on.
QVariantMap websitesRow(const DesktopCapabilities& desktop) {
  const QString title = QStringLiteral("Websites");
  if (desktop.websitesFound == true) {
    return row(title, true, QStringLiteral("The browser in front tells the address of its page"), QString());
  }
  if (!desktop.accessibility) {
    return row(title, false, QString(),
               QStringLiteral("Browsers tell their page's address only while the desktop's accessibility is on: "
                              "turn it on below; browsers started after that are covered."));
  }
  if (desktop.websitesFound == false) {
    return row(title, false, QString(),
               QStringLiteral("The browser in front did not tell its page's address: close it and start it again, "
                              "so that it follows the desktop's accessibility."));
  }
  return row(title, false, QString(),
             QStringLiteral("No browser has been in front yet: its page's address is read when one is."));
}

// What the platform gives tracking.
QVariantList platformRows(const std::optional<DesktopCapabilities>& desktop, bool accessibility, bool screenRecording) {
  if (!desktop) {
    return {row(QStringLiteral("Accessibility"), accessibility, QStringLiteral("Window titles can be read"),
                QStringLiteral("Required for Activity tracking — enable in System Settings")),
            row(QStringLiteral("Screen Recording"), screenRecording, QStringLiteral("Screenshots can be captured"),
                QStringLiteral("Required for Shots tab"))};
  }
  QVariantList rows = desktop->desktop == DesktopKind::X11 ? x11Rows(*desktop) : waylandRows(*desktop);
  rows << websitesRow(*desktop);
  return rows;
}

}  // namespace

QVariantList permissionRows(const std::optional<DesktopCapabilities>& desktop, bool accessibility, bool screenRecording,
                            std::optional<bool> locationService, const QStringList& problems) {
  QVariantList rows = platformRows(desktop, accessibility, screenRecording);
  if (locationService) {
    rows << row(QStringLiteral("Location service"), *locationService,
                QStringLiteral("Your organisation requires your location, and it can be read"),
                QStringLiteral("Your organisation requires your location, and this computer has no location service: "
                               "clocking in is refused. Ask your administrator to install geoclue-2.0."));
  }
  for (const QString& problem : problems) rows << row(QStringLiteral("Tracker check"), false, QString(), problem);
  return rows;
}

PermissionsScreenController::PermissionsScreenController(QObject* parent) : QObject(parent) {}

PermissionsScreenController::~PermissionsScreenController() { *alive_ = false; }

void PermissionsScreenController::componentComplete() {
  AppScope* scope = AppScope::of(this);
  if (scope == nullptr) {
    qCWarning(lcState) << "permissions screen without an application scope";
    return;
  }
  attach(scope->permissions());
  health_ = &scope->trackerHealth();
  connect(health_, &TrackerHealthMonitor::findingsChanged, this, &PermissionsScreenController::changed);
  setLocationCheck([scope]() -> std::optional<bool> {
    const auto& model = scope->attendance()->state().model;
    if (!model || !model->user || model->user->isLocationRequired != true) return std::nullopt;
    return scope->location().hasService();
  });
}

void PermissionsScreenController::attach(PermissionGateway& gateway) {
  gateway_ = &gateway;
  if (shown_) refresh();
}

QVariantList PermissionsScreenController::rows() const {
  return permissionRows(desktop_, accessibility_, screenRecording_, locationService_,
                        health_ != nullptr ? health_->sentences() : QStringList());
}

QString PermissionsScreenController::stepsText() const {
  const QString steps = QStringLiteral(
      "Steps:\n1. Timer → Start (tracking runs only while timer is on)\n2. Switch between apps for 10+ seconds, then "
      "open Activity → refresh\n3. First screenshot ~8 seconds after Start");
  // No permission stands in the way of screenshots on a desktop without them.
  return desktop_ ? steps : steps + QStringLiteral(" if Screen Recording is on");
}

void PermissionsScreenController::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  emit shownChanged();
  if (!shown_) return;
  if (!watchingApplication_) {
    watchingApplication_ = true;
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &PermissionsScreenController::onApplicationState);
  }
  refresh();
}

void PermissionsScreenController::onApplicationState(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive) refresh();
}

void PermissionsScreenController::refresh() {
  if (gateway_ == nullptr) return;
  runDetached(refreshNow(), lcPlatform(), QStringLiteral("permission status"));
}

void PermissionsScreenController::requestAccessibility() {
  if (gateway_ == nullptr || requesting_) return;
  runDetached(requestNow(true), lcPlatform(), QStringLiteral("accessibility request"));
}

void PermissionsScreenController::requestScreenRecording() {
  if (gateway_ == nullptr || requesting_) return;
  runDetached(requestNow(false), lcPlatform(), QStringLiteral("screen recording request"));
}

void PermissionsScreenController::openAccessibilitySettings() {
  if (gateway_ != nullptr) {
    runDetached(gateway_->openAccessibilitySettings(), lcPlatform(), QStringLiteral("accessibility settings"));
  }
}

void PermissionsScreenController::openScreenRecordingSettings() {
  if (gateway_ != nullptr) {
    runDetached(gateway_->openScreenRecordingSettings(), lcPlatform(), QStringLiteral("screen recording settings"));
  }
}

void PermissionsScreenController::turnOnAccessibility() {
  if (gateway_ != nullptr && !requesting_) {
    runDetached(turnOnAccessibilityNow(), lcPlatform(), QStringLiteral("desktop accessibility"));
  }
}

QCoro::Task<> PermissionsScreenController::turnOnAccessibilityNow() {
  std::weak_ptr<bool> alive = alive_;
  PermissionGateway& gateway = *gateway_;
  requesting_ = true;
  emit changed();
  bool on = false;
  try {
    on = co_await gateway.turnOnDesktopAccessibility();
  } catch (const std::exception& e) {
    qCInfo(lcPlatform) << "the desktop's accessibility was not turned on:" << e.what();
  }
  if (alive.expired()) co_return;
  requesting_ = false;
  co_await refreshNow();
  if (alive.expired()) co_return;
  emit messageRequested(on ? QStringLiteral("Accessibility is on. Start your browser again to have its websites "
                                            "recorded.")
                           : QStringLiteral("The desktop's accessibility could not be turned on. Turn it on in your "
                                            "desktop's settings."),
                        kRequestHintMs);
}

void PermissionsScreenController::resetStalePermissions() {
  if (gateway_ != nullptr) runDetached(resetNow(), lcPlatform(), QStringLiteral("permission reset"));
}

QCoro::Task<> PermissionsScreenController::refreshNow() {
  std::weak_ptr<bool> alive = alive_;
  PermissionGateway& gateway = *gateway_;
  const std::optional<DesktopCapabilities> desktop = co_await gateway.desktopCapabilities();
  bool accessibility = false;
  bool screenRecording = false;
  if (!desktop) {
    accessibility = co_await gateway.isAccessibilityGranted();
    screenRecording = co_await gateway.isScreenRecordingGranted();
  }
  if (alive.expired()) co_return;
  desktop_ = desktop;
  accessibility_ = accessibility;
  screenRecording_ = screenRecording;
  locationService_ = locationCheck_ ? locationCheck_() : std::nullopt;
  emit changed();
}

QCoro::Task<> PermissionsScreenController::requestNow(bool accessibility) {
  std::weak_ptr<bool> alive = alive_;
  requesting_ = true;
  emit changed();
  struct ClearRequesting {
    std::weak_ptr<bool> alive;
    PermissionsScreenController* screen;
    ~ClearRequesting() {
      if (alive.expired()) return;
      screen->requesting_ = false;
      emit screen->changed();
    }
  };
  bool granted = false;
  {
    ClearRequesting clear{alive, this};
    PermissionGateway& gateway = *gateway_;
    if (accessibility) {
      co_await gateway.requestAccessibility();
    } else {
      co_await gateway.requestScreenRecording();
    }
    if (alive.expired()) co_return;
    co_await refreshNow();
    if (alive.expired()) co_return;
    granted = desktop_.has_value() || (accessibility ? accessibility_ : screenRecording_);
  }
  if (alive.expired() || granted) co_return;
  const QString pane = accessibility ? QStringLiteral("Accessibility") : QStringLiteral("Screen Recording");
  emit messageRequested(QStringLiteral("Enable Corvantix Tracker in System Settings → Privacy & Security → %1. The "
                                       "status here updates on its own when you come back.")
                            .arg(pane),
                        kRequestHintMs);
}

QCoro::Task<> PermissionsScreenController::resetNow() {
  std::weak_ptr<bool> alive = alive_;
  PermissionGateway& gateway = *gateway_;
  bool ok = false;
  try {
    ok = co_await gateway.resetPermissions();
  } catch (const std::exception& e) {
    qCInfo(lcPlatform) << "permission reset failed:" << e.what();  // the manual way is shown instead
  }
  if (alive.expired()) co_return;
  co_await refreshNow();
  if (alive.expired()) co_return;
  emit messageRequested(ok ? QStringLiteral("Old permission entries cleared. Now grant Accessibility and Screen "
                                            "Recording again using the buttons above.")
                           : QStringLiteral("Automatic reset failed. Run in Terminal:\ntccutil reset Accessibility "
                                            "com.corvantix.tracker\ntccutil reset ScreenCapture com.corvantix.tracker"),
                        kResetMessageMs);
}

}  // namespace corvantix
