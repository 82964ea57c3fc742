// Renders every screen and dialog of the application in its important states,
// with the stand-in's data, into PNG files at 1×: `screen_tour OUTPUT_DIR`.
#include "accessibility_audit.h"
#include "app_rig.h"
#include "core/network/network_status_reporter.h"
#include "fixed_location.h"
#include "presentation/app_navigator.h"
#include "presentation/blocs/attendance_bloc.h"
#include "presentation/blocs/auth_cubit.h"
#include "presentation/blocs/timer_bloc.h"
#include "presentation/desktop_shell.h"
#include "standin_screenshots.h"
#include "tracker_check.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>

using namespace corvantix;
using testing::AppRig;
using testing::auditAccessibility;
using testing::StandinProcess;
using testing::UiDriver;

namespace {

QString g_dir;
int g_failures = 0;

// `audit`: the window as a user meets it (not a panel drawn over it for its picture).
void shoot(AppRig& app, const QString& name, bool audit = true) {
  app.ui.settle();
  UiDriver::wait(350);  // fades and slides come to rest
  app.ui.settle();
  const QImage image = app.window.grabWindow();
  const QString path = QDir(g_dir).filePath(name + QStringLiteral(".png"));
  if (image.isNull() || !image.save(path)) {
    std::fprintf(stderr, "screen tour: could not write %s\n", qPrintable(path));
    ++g_failures;
    return;
  }
  std::printf("%s (%dx%d)\n", qPrintable(path), image.width(), image.height());
  for (const QString& finding : audit ? auditAccessibility(app.window) : QStringList()) {
    std::fprintf(stderr, "screen tour: %s: %s\n", qPrintable(name), qPrintable(finding));
    ++g_failures;
  }
}

bool expect(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "screen tour: %s did not happen\n", what);
    ++g_failures;
  }
  return ok;
}

// The mini tracker while working, on a break and with a failed request,
// then back to the main window. Expects a running shift and the compact main window.
void floatingStrip(AppRig& app, StandinProcess& standin) {
  auto& ui = app.ui;
  ui.click("titleBarMinimize");
  expect(UiDriver::waitFor([&] { return ui.shown("floatingTrackerShell") && app.windowSize() == QSize(240, 48); }),
         "the floating strip");
  UiDriver::wait(1100);
  shoot(app, "floating_working");
  // Its secondary-click menu, a menu window drawn on its own.
  ui.clickItem(ui.item("floatingTime"), Qt::RightButton);
  QMenu* menu = nullptr;
  UiDriver::waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
  if (expect(menu != nullptr, "the strip's menu")) {
    const QString path = QDir(g_dir).filePath(QStringLiteral("floating_menu.png"));
    if (!menu->grab().save(path)) ++g_failures;
    std::printf("%s (%dx%d)\n", qPrintable(path), menu->width(), menu->height());
    menu->hide();
    // As a window manager does when a menu closes.
    app.window.requestActivate();
    UiDriver::waitFor([&] { return app.window.isActive(); });
  }
  ui.click("floatingToggle");
  expect(UiDriver::waitFor([&] { return ui.find("floatingTracker")->property("paused").toBool(); }, 10000),
         "a break from the strip");
  shoot(app, "floating_break");
  expect(UiDriver::waitFor([&] { return ui.find("floatingTracker")->property("canToggle").toBool(); }, 10000),
         "the break taken");
  standin.control({{"fail_next", 1},
                   {"fail_status", 500},
                   {"fail_path", "attendance/break"},
                   {"fail_body", R"({"message": "The break could not be saved. Try again."})"}});
  ui.click("floatingToggle");
  expect(UiDriver::waitFor([&] { return ui.shown("floatingMessage"); }, 10000), "a failure shown on the strip");
  shoot(app, "floating_failure");
  standin.control({{"fail_path", ""}});
  expect(UiDriver::waitFor([&] { return ui.find("floatingTracker")->property("canToggle").toBool(); }, 10000),
         "the strip usable after the failure");
  ui.click("floatingToggle");
  expect(UiDriver::waitFor([&] { return ui.find("floatingTracker")->property("running").toBool(); }, 10000),
         "back at work from the strip");
  ui.click("floatingExpand");
  expect(UiDriver::waitFor([&] { return ui.shown("attendancePanel") && app.windowSize() == QSize(500, 392); }),
         "the main window again");
}

void signedOutScreens(StandinProcess& standin) {
  AppRig app(standin, {});
  auto& ui = app.ui;
  expect(UiDriver::waitFor([&] { return ui.shown("loginScreen") && app.windowSize() == QSize(600, 560); }),
         "login layout");
  shoot(app, "login");
  ui.click("signInButton");
  shoot(app, "login_required");

  ui.paste("loginEmailInput", "demo@corvantix.test");
  ui.paste("loginPasswordInput", "wrong-password");
  ui.paste("loginServiceCodeInput", "DEMO");
  ui.click("signInButton");
  expect(UiDriver::waitFor([&] { return ui.shown("messageBar"); }, 10000), "refusal message");
  shoot(app, "login_refused");

  standin.control({{"delay_ms", 3000}});
  ui.click("signInButton");
  expect(UiDriver::waitFor([&] { return ui.shown("signInButtonSpinner"); }), "spinner");
  shoot(app, "login_loading");
  expect(UiDriver::waitFor([&] { return !app.scope->auth()->state().isLoading(); }, 10000), "end of loading");
  standin.control({{"delay_ms", 0}});

  for (int i = 0; i < 4; ++i) ui.click("brandLogo");
  ui.press("brandLogo", 900);
  expect(UiDriver::waitFor([&] { return ui.shown("serverMenu"); }), "server menu");
  shoot(app, "login_server_menu");
  ui.click("server_production");
  expect(UiDriver::waitFor([&] { return ui.text("messageBarText") == QStringLiteral("Server: production"); }),
         "server message");
  // The menu stored the build's production address; the tour keeps talking to its stand-in.
  app.preferences->setString(QStringLiteral("attendance_api_base_url"), standin.baseUrl());
  shoot(app, "login_server_chosen");

  ui.paste("loginEmailInput", "sam@corvantix.test");
  ui.click("forgotPasswordLink");
  expect(UiDriver::waitFor([&] { return ui.shown("forgotPasswordScreen"); }), "recovery page");
  ui.paste("recoveryServiceCodeInput", "");
  ui.click("recoveryNext");
  shoot(app, "recovery_request_required");
  ui.paste("recoveryServiceCodeInput", "NOPE");
  ui.click("recoveryNext");
  expect(UiDriver::waitFor([&] { return ui.shown("messageBar"); }, 10000), "recovery refusal");
  shoot(app, "recovery_request_refused");
  ui.paste("recoveryServiceCodeInput", "DEMO");
  ui.click("messageBarText");
  ui.click("recoveryNext");
  expect(UiDriver::waitFor([&] { return ui.text("recoveryTitle") == QStringLiteral("Verification code"); }, 10000),
         "verify step");
  ui.paste("otpInput", "1234");
  shoot(app, "recovery_verify");
  ui.paste("otpInput", standin.lastRecoveryCode());
  ui.click("recoveryVerify");
  expect(UiDriver::waitFor([&] { return ui.text("recoveryTitle") == QStringLiteral("Reset Password"); }, 10000),
         "reset step");
  ui.paste("recoveryNewPasswordInput", "weakpass");
  shoot(app, "recovery_reset_requirements");
  ui.paste("recoveryNewPasswordInput", "Sam-Pass3!");
  ui.paste("recoveryConfirmationInput", "Sam-Pass3?");
  ui.submit("recoveryConfirmationInput");
  shoot(app, "recovery_reset_mismatch");
  ui.paste("recoveryConfirmationInput", "Sam-Pass3!");
  ui.submit("recoveryConfirmationInput");
  expect(UiDriver::waitFor([&] { return ui.shown("recoveryReturn"); }, 10000), "success step");
  shoot(app, "recovery_success");
  ui.click("recoveryReturn");
  expect(UiDriver::waitFor([&] { return !ui.exists("forgotPasswordScreen"); }), "back to login");
  shoot(app, "login_after_recovery");
}

// A piece of QML drawn on its own over the window (at `area`, else over all
// of it) and photographed as `name`.
void shootPanel(AppRig& app, const QString& name, const char* qml, QRectF area = {}) {
  QQmlComponent component(&app.engine);
  component.setData(qml, QUrl(QStringLiteral("qrc:/tour/") + name + QStringLiteral(".qml")));
  std::unique_ptr<QQuickItem> panel(qobject_cast<QQuickItem*>(component.create()));
  if (!expect(panel != nullptr, qPrintable(name))) return;
  if (area.isNull()) area = QRectF(0, 0, app.window.width(), app.window.height());
  panel->setParentItem(app.window.contentItem());
  panel->setPosition(area.topLeft());
  panel->setSize(area.size());
  shoot(app, name, false);
}

// How many thumbnails have been drawn.
int thumbnailsReady(UiDriver& ui) {
  int ready = 0;
  for (QObject* image : ui.findAll("screenshotThumbnail")) ready += image->property("status").toInt() == 1;
  return ready;
}

// The Shots tab: empty, a day of screenshots with a cut-off one, the
// preview, full screen and a refusal from the service.
void shotsScreens(AppRig& app, StandinProcess& standin) {
  auto& ui = app.ui;
  ui.click("navShots");
  expect(UiDriver::waitFor([&] { return ui.shown("screenshotsEmpty") || ui.shown("screenshotsGrid"); }, 10000),
         "shots tab");
  if (ui.shown("screenshotsEmpty")) shoot(app, "shots_empty");
  QList<QByteArray> pictures;
  for (int i = 0; i < 30; ++i) {
    const QByteArray jpeg = testing::screenLikeJpeg(i + 1);
    pictures << (i == 5 ? jpeg.left(jpeg.size() / 2) : jpeg);
  }
  testing::uploadScreenshotsToStandin(app.registry.get<AttendanceAuthStorage>(), pictures, QDateTime::currentDateTime(),
                                      std::chrono::minutes(4));
  ui.click("screenshotsRefresh");
  expect(UiDriver::waitFor([&] { return ui.shown("screenshotsGrid") && thumbnailsReady(ui) >= 8; }, 10000),
         "thumbnails");
  UiDriver::wait(800);
  shoot(app, "shots_grid");
  ui.click("screenshotTile", 1);
  expect(UiDriver::waitFor(
             [&] {
               QObject* image = ui.find("previewImage");
               return image != nullptr && image->property("status").toInt() == 1;
             },
             10000),
         "preview");
  shoot(app, "shots_preview");
  ui.click("previewStage");
  expect(UiDriver::waitFor(
             [&] {
               QObject* image = ui.find("fullScreenImage");
               return image != nullptr && image->property("status").toInt() == 1;
             },
             10000),
         "full screen");
  shoot(app, "shots_full_screen");
  ui.key(Qt::Key_Escape);
  expect(UiDriver::waitFor([&] { return !ui.shown("screenshotFullScreen"); }), "full screen closed");
  UiDriver::wait(500);
  ui.key(Qt::Key_Escape);
  expect(UiDriver::waitFor([&] { return !ui.shown("screenshotPreview"); }), "preview closed");
  standin.control({{"fail_next", 1},
                   {"fail_path", "desktop-tracking/screenshots$"},
                   {"fail_status", 403},
                   {"fail_body", R"({"message": "Screenshots are switched off for your team."})"}});
  ui.click("screenshotsRefresh");
  expect(UiDriver::waitFor([&] { return ui.shown("screenshotsError"); }, 10000), "refusal");
  shoot(app, "shots_refused");
  standin.control({{"fail_path", ""}});
}

// The Permissions tab: an X11 desktop with everything tracking needs, one
// that also has no location service while the organisation requires a
// location, one without a window manager or the screen-saver extension, a
// GNOME session, and macOS.
void permissionsScreens(AppRig& app, StandinProcess& standin) {
  auto& ui = app.ui;
  const auto capabilities = [](bool activeWindow, bool idleTime, bool accessibility) {
    EncodableMap map;
    map.emplace("activeWindow", activeWindow);
    map.emplace("inputCounting", true);
    map.emplace("idleTime", idleTime);
    map.emplace("screenCapture", true);
    map.emplace("accessibility", accessibility);
    if (accessibility) map.emplace("websitesFound", true);
    return EncodableValue(map);
  };
  const auto rowsOk = [&] {
    QList<bool> ok;
    for (QObject* icon : ui.findAll("permissionIcon")) ok << (icon->property("name").toString() == "check_circle");
    return ok;
  };
  AppRig::host().answer("getDesktopCapabilities", capabilities(true, true, true));
  ui.click("navPermissions");
  expect(UiDriver::waitFor(
             [&] {
               return rowsOk() == QList<bool>{true, true, true, true, true};
             },
             10000),
         "the desktop's five rows");
  shoot(app, "permissions");
  dynamic_cast<testing::FixedLocation&>(app.registry.get<LocationDataSource>()).service = false;
  standin.control({{"location_required", true}});
  app.scope->attendance()->refresh();
  expect(UiDriver::waitFor(
             [&] {
               const auto& model = app.scope->attendance()->state().model;
               return model && model->user && model->user->isLocationRequired == true;
             },
             10000),
         "the organisation requires a location");
  ui.scrollAndClick("refreshPermissions", 0);
  expect(UiDriver::waitFor([&] { return rowsOk() == QList<bool>{true, true, true, true, true, false}; }, 10000),
         "the location row");
  shoot(app, "permissions_no_location");
  standin.control({{"location_required", false}});
  app.scope->attendance()->refresh();
  expect(UiDriver::waitFor(
             [&] {
               const auto& model = app.scope->attendance()->state().model;
               return model && model->user && model->user->isLocationRequired != true;
             },
             10000),
         "the organisation no longer requires a location");
  // A bare X server, and the desktop's accessibility off: the button to
  // turn it on shows.
  AppRig::host().answer("getDesktopCapabilities", capabilities(false, false, false));
  ui.scrollAndClick("refreshPermissions", 0);
  expect(UiDriver::waitFor(
             [&] {
               return rowsOk() == QList<bool>{false, true, false, true, false} && ui.shown("turnOnAccessibility");
             },
             10000),
         "the rows of a bare X server");
  shoot(app, "permissions_missing");
  // A GNOME session without the input helper: windows and presses seen only
  // in X11 applications, the compositor's idle time, no screenshots.
  EncodableMap gnome;
  EncodableMap coverage;
  for (const auto& [sensor, covered] : {std::pair{"activeWindow", "partial"}, std::pair{"inputCounting", "partial"},
                                        std::pair{"idleTime", "whole"}, std::pair{"screenCapture", "missing"}}) {
    gnome.emplace(sensor, std::string(covered) == "whole");
    coverage.emplace(sensor, std::string(covered));
  }
  gnome.emplace("coverage", coverage);
  gnome.emplace("desktop", std::string("gnome"));
  gnome.emplace("accessibility", true);
  gnome.emplace("websitesFound", false);  // a browser started before accessibility was on
  AppRig::host().answer("getDesktopCapabilities", EncodableValue(gnome));
  ui.scrollAndClick("refreshPermissions", 0);
  expect(UiDriver::waitFor(
             [&] {
               return rowsOk() == QList<bool>{false, false, true, false, false} && !ui.shown("turnOnAccessibility");
             },
             10000),
         "the rows of a GNOME session");
  shoot(app, "permissions_wayland");
  // The same session where the administrator installed the input helper.
  EncodableMap withHelper = gnome;
  withHelper["inputCounting"] = EncodableValue(true);
  coverage["inputCounting"] = EncodableValue(std::string("whole"));
  withHelper["coverage"] = EncodableValue(coverage);
  withHelper.emplace("inputHelper", true);
  AppRig::host().answer("getDesktopCapabilities", EncodableValue(withHelper));
  ui.scrollAndClick("refreshPermissions", 0);
  expect(UiDriver::waitFor(
             [&] {
               return rowsOk() == QList<bool>{false, true, true, false, false};
             },
             10000),
         "the keys and clicks row counted by the input helper");
  shoot(app, "permissions_input_helper");
  AppRig::host().answer("getDesktopCapabilities", EncodableValue(gnome));
  // The Activity tab says the same beside its key and click totals.
  ui.click("navActivity");
  expect(UiDriver::waitFor([&] { return ui.shown("countsNote"); }, 10000), "the note beside the counts");
  shoot(app, "activity_counts_partly");
  ui.click("navPermissions");
  AppRig::host().forget("getDesktopCapabilities");
  AppRig::host().answer("isAccessibilityGranted", EncodableValue(false));
  AppRig::host().answer("isScreenRecordingGranted", EncodableValue(true));
  ui.scrollAndClick("refreshPermissions", 0);
  expect(UiDriver::waitFor([&] { return rowsOk() == QList<bool>{false, true}; }, 10000), "the macOS rows");
  shoot(app, "permissions_macos");
  AppRig::host().forget("isAccessibilityGranted");
  AppRig::host().forget("isScreenRecordingGranted");

  // The tracker's own check: the service out of reach for ten of its
  // minutes, each look made at once, on an X11 desktop.
  AppRig::host().answer("getDesktopCapabilities", capabilities(true, true, true));
  standin.stop();
  app.scope->attendance()->refresh();
  expect(UiDriver::waitFor([] { return !NetworkStatusReporter::instance().reachable(); }, 15000),
         "the service out of reach");
  expect(testing::runHealthLooks(app.scope->trackerHealth(), 10), "ten looks of the check");
  ui.scrollAndClick("refreshPermissions", 0);
  expect(UiDriver::waitFor([&] { return !testing::trackerCheckRows(ui).isEmpty(); }, 10000), "the Tracker check row");
  shoot(app, "permissions_tracker_check");
  AppRig::host().forget("getDesktopCapabilities");
  standin.start();
  app.scope->attendance()->refresh();
  expect(UiDriver::waitFor([] { return NetworkStatusReporter::instance().reachable(); }, 15000), "the service back");
}

// The first load of the day and of the Activity tab: the spinner while the
// service is slow, its failure, and the lost connection.
void firstLoadScreens(StandinProcess& standin) {
  standin.control({{"delay_ms", 2000}, {"fail_path", "/home$"}});
  {
    AppRig app(standin, {.signedIn = true});
    expect(UiDriver::waitFor([&] { return app.ui.shown("attendanceLoading"); }, 10000), "the day loading");
    shoot(app, "attendance_loading");
  }
  // The slow answers still on their way would take the next faults.
  standin.control({{"delay_ms", 0}});
  UiDriver::wait(2500);
  standin.control({{"fail_next", 1}, {"fail_status", 500}, {"fail_body", ""}});
  {
    AppRig app(standin, {.signedIn = true});
    expect(UiDriver::waitFor([&] { return app.ui.shown("attendanceError"); }, 10000), "the day's failed load");
    shoot(app, "attendance_first_load_failed");
  }
  standin.control({{"close_next", 10}});
  {
    AppRig app(standin, {.signedIn = true});
    expect(UiDriver::waitFor([&] { return app.ui.shown("offlineView"); }, 15000), "the day's load offline");
    shoot(app, "attendance_first_load_offline");
  }
  // Every ask for the tab's figures fails (it is asked as the day opens and
  // again as the tab shows).
  standin.control({{"close_next", 0}, {"fail_next", 100}, {"fail_path", "desktop-tracking/activity$"}});
  {
    AppRig app(standin, {.signedIn = true});
    expect(UiDriver::waitFor([&] { return app.ui.shown("attendancePanel"); }, 10000), "the day");
    app.ui.click("navActivity");
    expect(UiDriver::waitFor([&] { return app.ui.shown("activityError"); }, 10000), "the Activity tab's failure");
    shoot(app, "activity_first_load_failed");
  }
  standin.control({{"fail_next", 0}, {"fail_path", ""}});
  NetworkStatusReporter::instance().reportReachable();
}

void signedInScreens(StandinProcess& standin) {
  AppRig app(standin, {.signedIn = true});
  auto& ui = app.ui;
  expect(UiDriver::waitFor([&] { return ui.shown("homeShell") && app.windowSize() == QSize(500, 392); }),
         "compact dashboard");
  shoot(app, "home_attendance");
  // Tab from the tab's entry to "Clock in": the keyboard's ring.
  for (int i = 0; i < 12 && !ui.find("clockInButton")->property("activeFocus").toBool(); ++i) ui.key(Qt::Key_Tab);
  expect(ui.find("clockInButton")->property("activeFocus").toBool(), "Tab to Clock in");
  shoot(app, "home_keyboard_focus");
  ui.click("navActivity");
  expect(UiDriver::waitFor([&] { return app.windowSize() == QSize(600, 560); }), "large dashboard");
  shoot(app, "home_activity");
  ui.click("navAttendance");
  expect(UiDriver::waitFor([&] { return app.windowSize() == QSize(500, 392); }), "compact again");

  standin.stop();        // a refresh that reaches the service would bring it back online
  UiDriver::wait(2500);  // requests already under way end first
  NetworkStatusReporter::instance().reportUnreachable();
  expect(UiDriver::waitFor([&] { return ui.shown("offlineChip"); }), "offline chip");
  shoot(app, "home_offline_chip");
  expect(ui.shown("offlineChip"), "offline chip kept");
  standin.start();
  NetworkStatusReporter::instance().reportReachable();

  // The working day: each status, each dialog.
  const auto chip = [&] { return ui.text("attendanceStatusText"); };
  if (chip() != "Not started" && chip() != "Complete") std::fprintf(stderr, "screen tour: the day already runs\n");
  ui.click("clockInButton");
  expect(UiDriver::waitFor([&] { return chip() == "Clocked in"; }, 10000), "clocked in");
  UiDriver::wait(1200);
  shoot(app, "attendance_working");
  // The day on the Activity tab: the live counters, then the timeline.
  ui.click("navActivity");
  expect(UiDriver::waitFor([&] { return ui.shown("activityContent"); }, 10000), "activity with live counters");
  UiDriver::wait(1200);
  shoot(app, "activity_live");
  ui.click("segment_Timeline");
  expect(UiDriver::waitFor([&] { return ui.shown("timelineBar") || ui.shown("timelineEmpty"); }, 10000), "timeline");
  shoot(app, "activity_timeline");
  standin.control({{"synthetic_apps", 40}});
  ui.click("segment_Apps");
  expect(UiDriver::waitFor([&] { return ui.shown("appUsageCard"); }, 10000), "apps list");
  shoot(app, "activity_apps");
  if (QObject* page = ui.find("activityPage")) {
    page->setProperty("contentY", page->property("originY").toDouble() + 360);
    shoot(app, "activity_apps_list");
    QMetaObject::invokeMethod(page, "positionViewAtBeginning");
  }
  // The apps list's first page failing, then a list with nothing in it.
  standin.control(
      {{"synthetic_apps", 0}, {"fail_next", 1}, {"fail_status", 500}, {"fail_body", ""}, {"fail_path", "apps/all"}});
  ui.click("appsFilter_Websites");
  expect(UiDriver::waitFor([&] { return ui.shown("appsRetry"); }, 10000), "the apps list's failure");
  const auto toPageEnd = [&] {
    UiDriver::wait(400);  // laid out in full first
    ui.settle();
    if (QObject* page = ui.find("activityPage")) {
      const double end = page->property("contentHeight").toDouble() - page->property("height").toDouble();
      page->setProperty("contentY", page->property("originY").toDouble() + std::max(0.0, end));
    }
  };
  toPageEnd();
  shoot(app, "activity_apps_failed");
  standin.control({{"fail_path", ""}});
  ui.scrollAndClick("appsRetry", 0);
  expect(UiDriver::waitFor([&] { return ui.text("appsEmptyTitle") == "No apps yet"; }, 10000), "no apps yet");
  toPageEnd();
  shoot(app, "activity_apps_empty");
  ui.click("appsFilter_All");
  if (QObject* page = ui.find("activityPage")) QMetaObject::invokeMethod(page, "positionViewAtBeginning");
  ui.click("segment_States");
  shotsScreens(app, standin);
  permissionsScreens(app, standin);
  ui.click("navAttendance");
  expect(UiDriver::waitFor([&] { return app.windowSize() == QSize(500, 392); }), "compact after the activity");
  app.scope->timer()->add(UserWentIdle{});
  expect(UiDriver::waitFor([&] { return ui.shown("idlePromptDialog"); }), "idle prompt");
  shoot(app, "idle_prompt");
  ui.click("idleNotWorking");
  expect(UiDriver::waitFor([&] { return ui.shown("idleAwayFace"); }), "idle mode");
  UiDriver::wait(2100);
  shoot(app, "idle_away");
  ui.key(Qt::Key_Shift);
  expect(UiDriver::waitFor([&] { return !ui.exists("idlePromptDialog"); }), "idle prompt answered");
  ui.click("breakButton");
  expect(UiDriver::waitFor([&] { return chip() == "On break"; }, 10000), "on break");
  shoot(app, "attendance_break");
  ui.click("breakButton");
  expect(UiDriver::waitFor([&] { return chip() == "Clocked in"; }, 10000), "back at work");
  // The user's own account of the day and of what was sent.
  ui.click("navMyDay");
  expect(UiDriver::waitFor([&] { return ui.shown("myDayContent") && app.windowSize() == QSize(600, 560); }, 10000),
         "my day");
  // The pointer off the side bar: its tooltips are not part of the page.
  QTest::mouseMove(&app.window, QPoint(app.window.width() / 2, app.window.height() / 2));
  shoot(app, "my_day");
  if (QObject* page = ui.find("myDayPage")) {
    page->setProperty("contentY",
                      std::max(0.0, page->property("contentHeight").toDouble() - page->property("height").toDouble()));
    shoot(app, "my_day_sent");
    page->setProperty("contentY", 0);
  }
  ui.click("navAttendance");
  expect(UiDriver::waitFor([&] { return app.windowSize() == QSize(500, 392); }), "compact after my day");
  floatingStrip(app, standin);
  ui.click("clockOutButton");
  expect(UiDriver::waitFor([&] { return ui.shown("attendanceConfirmDialog"); }), "clock-out confirmation");
  shoot(app, "attendance_clock_out_confirm");
  standin.control({{"clock_out_reason_required", true}});
  ui.click("confirmAccept");
  expect(UiDriver::waitFor([&] { return ui.shown("clockOutReasonDialog"); }, 10000), "reason dialog");
  shoot(app, "attendance_reason");
  ui.click("reasonConfirm");
  shoot(app, "attendance_reason_select_time");
  ui.click("reasonTimeField");
  shoot(app, "attendance_reason_time_picker");
  ui.click("pickerCancel");
  ui.scrollAndClick("reasonOption", 7);
  ui.paste("reasonOtherText", "The train was late and I stayed to finish the report");
  shoot(app, "attendance_reason_other");
  ui.click("reasonConfirm");
  expect(UiDriver::waitFor([&] { return chip() == "Complete"; }, 10000), "complete");
  standin.control({{"clock_out_reason_required", false}, {"unscheduled_shift", true}});
  shoot(app, "attendance_complete");
  ui.click("attendanceRefresh");  // the user's unscheduled-shift flag comes with the day
  UiDriver::wait(1000);
  ui.click("clockInButton");
  expect(UiDriver::waitFor([&] { return ui.shown("attendancePickerDialog"); }, 10000), "site picker");
  shoot(app, "attendance_site_picker");
  ui.click("pickerRow", 1);
  expect(UiDriver::waitFor([&] { return ui.text("pickerTitle") == "Select profession"; }, 10000), "profession picker");
  shoot(app, "attendance_profession_picker");
  ui.click("pickerRow", 1);
  expect(UiDriver::waitFor([&] { return ui.text("confirmTitle") == "Clock in"; }, 10000), "job warning");
  shoot(app, "attendance_job_warning");
  ui.click("confirmCancel");
  standin.control({{"unscheduled_shift", false}});

  ui.click("navLogout");
  expect(UiDriver::waitFor([&] { return ui.shown("logoutConfirmDialog"); }), "log-out confirmation");
  shoot(app, "home_logout_confirm");
  ui.click("logoutCancel");
  app.scope->navigator()->request(QStringLiteral("logoutProgress"));
  expect(UiDriver::waitFor([&] { return ui.shown("logoutProgressDialog"); }), "log-out progress");
  shoot(app, "home_logout_progress");
  app.scope->navigator()->dismissAll();

  // The offline panel the attendance and activity screens show, on its own.
  shootPanel(
      app, "offline_view",
      "import QtQuick\nimport Corvantix.App\nRectangle { color: Theme.background; OfflineView { anchors.fill: parent; "
      "message: \"Couldn't reach the server. Please check your internet connection and try again.\" } }",
      QRectF(60, 32, app.window.width() - 60, app.window.height() - 32));

  // A day's timeline: bands, a faded slot without data, a minimal bar.
  shootPanel(app, "activity_timeline_chart",
             "import QtQuick\nimport Corvantix.App\nRectangle { color: Theme.background\n"
             "TimelineView { x: 76; y: 48; width: parent.width - 92; body: "
             "ActivityScreenController.TimelineBody.Chart; startLabel: \"09:00\"; "
             "endLabel: \"11:00\"\n"
             "bars: [{share: 0.92, faded: false, bandKey: \"high\", tooltip: \"\"}, {share: 0.64, faded: false, "
             "bandKey: \"medium\", tooltip: \"\"}, {share: 0.12, faded: true, bandKey: \"none\", tooltip: \"\"}, "
             "{share: 0.05, faded: false, bandKey: \"low\", tooltip: \"\"}, {share: 0.31, faded: false, bandKey: "
             "\"low\", tooltip: \"\"}, {share: 0.78, faded: false, bandKey: \"high\", tooltip: \"\"}, {share: 0.12, "
             "faded: true, bandKey: \"none\", tooltip: \"\"}, {share: 0.55, faded: false, bandKey: \"medium\", "
             "tooltip: \"\"}]\n"
             "cards: [{label: \"09:00 – 09:15\", bandKey: \"high\", badge: \"High · 92%\", mousePerMin: \"14\", "
             "keysPerMin: \"63\", idle: \"12s\"}] } }");

  // Rings part way, full with overtime, and full overtime: twelve and
  // sixteen hours against eight.
  shootPanel(
      app, "attendance_rings",
      "import QtQuick\nimport Corvantix.App\nRectangle { color: Theme.white; Row { anchors.centerIn: parent; spacing: "
      "24\n"
      "AttendanceRing { diameter: 120; active: true; label: \"Work\"; figures: ({ fill: 0.62, overtime: 0, "
      "elapsedText: \"04:58:10\", targetText: \"of 8:00\" }) }\n"
      "AttendanceRing { diameter: 120; active: true; label: \"Work\"; figures: ({ fill: 1, overtime: 0.5, "
      "elapsedText: \"12:00:00\", targetText: \"of 8:00\" }) }\n"
      "AttendanceRing { diameter: 120; label: \"Break\"; activeColor: Theme.breakTime; figures: ({ fill: 1, "
      "overtime: 1, elapsedText: \"02:10:00\", targetText: \"of 1:00\" }) } } }");
}

// What replaces the application when start-up fails.
void startupFailureScreen() {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQuickWindow window;
  window.resize(500, 360);
  RootView root(engine, window);
  root.showStartupFailure(
      QStringLiteral("database file is damaged: /home/dana/.local/share/CorvantixTracker/tracker_7.db"));
  UiDriver ui(window);
  ui.settle();
  const QString path = QDir(g_dir).filePath(QStringLiteral("startup_failure.png"));
  if (!window.grabWindow().save(path)) ++g_failures;
  std::printf("%s\n", qPrintable(path));
}

// The tray's menu with its "Mini tracker" submenu open, as a primary click
// on the icon shows it (the menu windows drawn on their own).
void trayMenu() {
  DesktopShell shell({[] {}, [] {}, [](MiniTrackerMode) {}});
  shell.initializeTray();
  QMenu* menu = shell.menu();
  menu->popup(QPoint(0, 0));
  QMenu* mini = menu->actions().value(2) ? menu->actions().value(2)->menu() : nullptr;
  if (!expect(mini != nullptr, "the Mini tracker submenu")) return;
  menu->setActiveAction(menu->actions().value(2));
  mini->popup(QPoint(menu->width(), 0));
  UiDriver::wait(300);
  QImage image(menu->width() + mini->width(), std::max(menu->height(), mini->height()), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.drawPixmap(0, 0, menu->grab());
  painter.drawPixmap(menu->width(), 0, mini->grab());
  painter.end();
  const QString path = QDir(g_dir).filePath(QStringLiteral("tray_menu.png"));
  if (!image.save(path)) ++g_failures;
  std::printf("%s (%dx%d)\n", qPrintable(path), image.width(), image.height());
  mini->hide();
  menu->hide();

  // The icon as panels show it, plain and with the check's warning badge,
  // on a light and a dark panel.
  QImage icons(4 * 40 + 8, 2 * 40 + 8, QImage::Format_ARGB32);
  icons.fill(Qt::transparent);
  QPainter panel(&icons);
  for (int row = 0; row < 2; ++row) {
    panel.fillRect(QRect(0, row * 44, icons.width(), 40),
                   row == 0 ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x24, 0x24, 0x24));
    for (int i = 0; i < 4; ++i) {
      const int size = i % 2 == 0 ? 22 : 32;
      panel.drawPixmap(8 + i * 40, row * 44 + (40 - size) / 2, DesktopShell::trayIcon(i >= 2).pixmap(size, size));
    }
  }
  panel.end();
  const QString badge = QDir(g_dir).filePath(QStringLiteral("tray_badge.png"));
  if (!icons.save(badge)) ++g_failures;
  std::printf("%s (%dx%d)\n", qPrintable(badge), icons.width(), icons.height());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // What a screen reader's bridge turns on: the items' accessible objects.
  QAccessible::setActive(true);
  g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
  QDir().mkpath(g_dir);
  StandinProcess standin;
  signedOutScreens(standin);
  firstLoadScreens(standin);
  signedInScreens(standin);
  startupFailureScreen();
  trayMenu();
  return g_failures == 0 ? 0 : 1;
}
