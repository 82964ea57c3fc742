// The attendance tab and its dialogs: the real QML over the real state
// machines and tracking, against the stand-in.
#include "app_rig.h"
#include "core/network/network_status_reporter.h"
#include "data/datasources/local/activity_batch_dao.h"
#include "domain/services/tracking_orchestrator.h"
#include "presentation/app_navigator.h"
#include "presentation/blocs/app_window_cubit.h"
#include "presentation/blocs/attendance_bloc.h"
#include "presentation/blocs/timer_bloc.h"
#include "standin_suite.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QMenu>

#include <QJsonArray>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::AppRig;
using testing::runToCompletion;
using testing::UiDriver;

class AttendanceScreensTest : public testing::StandinSuite {
 protected:
  void SetUp() override {
    standin->control({{"clock_out_reason_required", false}, {"unscheduled_shift", false}, {"sites", QJsonValue()}});
  }
  void TearDown() override {
    // Each test starts from a day that is not running.
    if (app && app->scope->attendance()->state().status() == AttendanceStatus::working) {
      standin->control({{"clock_out_reason_required", false}});
      app->scope->attendance()->add(AttendanceClockOutConfirmed{});
      UiDriver::waitFor([&] { return chip() == "Complete"; });
    }
    app.reset();
  }

  // Signed in, the day loaded and the tab drawn.
  void open() {
    app = std::make_unique<AppRig>(*standin, AppRig::Options{.signedIn = true});
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendancePanel"); }, 10000));
  }
  UiDriver& ui() { return app->ui; }
  QString chip() { return ui().text("attendanceStatusText"); }
  // Clocks in from a day that has not started (or is complete).
  void clockIn() {
    ASSERT_TRUE(ui().click("clockInButton"));
    ASSERT_TRUE(UiDriver::waitFor([&] { return chip() == "Clocked in"; }, 10000)) << chip().toStdString();
  }

  // The window turned into the strip, as the title bar's minimise does when
  // the strip is on.
  bool toStrip() {
    app->scope->appWindow()->requestFloatingOverlay();
    return UiDriver::waitFor(
        [&] {
          return app->window.isVisible() && ui().shown("floatingTrackerShell") && app->windowSize() == QSize(240, 48);
        },
        10000);
  }

  std::unique_ptr<AppRig> app;
};

TEST_F(AttendanceScreensTest, AScheduledDayClocksInTakesABreakAndClocksOutAfterConfirming) {
  open();
  EXPECT_TRUE(chip() == "Not started" || chip() == "Complete") << chip().toStdString();
  EXPECT_TRUE(ui().shown("clockInButton"));
  EXPECT_FALSE(ui().shown("clockOutButton"));
  // A double click sends one clock-in.
  const int clockInsBefore = requests("POST", "attendance/clock-in");
  ASSERT_TRUE(ui().click("clockInButton"));
  ui().click("clockInButton");
  ASSERT_TRUE(UiDriver::waitFor([&] { return chip() == "Clocked in"; }, 10000))
      << chip().toStdString() << " " << app->scope->attendance()->state().errorText().toStdString() << "\n"
      << standin->log().right(600).toStdString();
  UiDriver::wait(300);
  EXPECT_EQ(requests("POST", "attendance/clock-in") - clockInsBefore, 1);
  EXPECT_TRUE(ui().shown("clockOutButton"));
  EXPECT_EQ(ui().text("breakButton"), "Break");
  EXPECT_NE(ui().find("clockInStat")->property("value").toString(), "");

  // The work ring's time runs on, once a second.
  QObject* workTime = ui().findAll("ringElapsed").value(0);
  ASSERT_NE(workTime, nullptr);
  const QString before = workTime->property("text").toString();
  EXPECT_TRUE(UiDriver::waitFor([&] { return workTime->property("text").toString() != before; }, 2500));

  ASSERT_TRUE(ui().click("breakButton"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return chip() == "On break"; }, 10000))
      << app->scope->attendance()->state().errorText().toStdString()
      << " bar: " << ui().text("attendanceMessageBar").toStdString() << "\n"
      << standin->log().right(400).toStdString();
  EXPECT_EQ(ui().text("breakButton"), "End break");
  EXPECT_EQ(ui().findAll("ringLabel").value(0)->property("text").toString(), "Paused");
  ASSERT_TRUE(ui().click("breakButton"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return chip() == "Clocked in"; }, 10000));

  // Clock out: "Cancel" keeps the day running.
  ASSERT_TRUE(ui().click("clockOutButton"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendanceConfirmDialog"); }));
  EXPECT_EQ(ui().text("confirmTitle"), "Clock out");
  EXPECT_EQ(ui().text("confirmText"), "Are you sure you want to clock out?");
  ui().click("confirmCancel");
  ASSERT_TRUE(UiDriver::waitFor([&] { return !ui().exists("attendanceConfirmDialog"); }));
  EXPECT_EQ(app->scope->attendance()->state().dialog, AttendanceDialogType::none) << "Cancel dismisses";
  // A click beside the dialog closes it and sends nothing; asking again
  // still opens it.
  ASSERT_TRUE(ui().click("clockOutButton"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendanceConfirmDialog"); }));
  ui().clickBeside();
  ASSERT_TRUE(UiDriver::waitFor([&] { return !ui().exists("attendanceConfirmDialog"); }));
  EXPECT_EQ(app->scope->attendance()->state().dialog, AttendanceDialogType::clockOutConfirm);
  ASSERT_TRUE(ui().click("clockOutButton"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendanceConfirmDialog"); }));
  const int clockOutsBefore = requests("POST", "attendance/clock-out");
  ui().click("confirmAccept");
  ASSERT_TRUE(UiDriver::waitFor([&] { return chip() == "Complete"; }, 10000));
  EXPECT_EQ(requests("POST", "attendance/clock-out") - clockOutsBefore, 1);
  EXPECT_TRUE(ui().shown("clockInButton")) << "clocking in again is possible";
  EXPECT_EQ(AppNavigator::instance().depth(), 0);
}

TEST_F(AttendanceScreensTest, TheReasonDialogChecksItsInputAndSendsTheReasonAndTime) {
  open();
  clockIn();
  standin->control({{"clock_out_reason_required", true}});
  ASSERT_TRUE(ui().click("clockOutButton"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendanceConfirmDialog"); }));
  ui().click("confirmAccept");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("clockOutReasonDialog"); }, 10000));

  // The preselected reason needs a time.
  ui().click("reasonConfirm");
  EXPECT_TRUE(UiDriver::waitFor([&] { return ui().text("reasonMessageBar") == "Select time"; }));
  // "Other" with only spaces.
  ASSERT_TRUE(ui().scrollAndClick("reasonOption", 7));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("reasonOtherText"); }));
  ui().paste("reasonOtherText", "    ");
  ui().click("reasonConfirm");
  EXPECT_TRUE(UiDriver::waitFor([&] { return ui().text("reasonMessageBar") == "Enter reason"; }));

  // Back to the forgotten clock-out: 12:05 AM in the picker.
  ASSERT_TRUE(ui().scrollAndClick("reasonOption", 0));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("reasonTimeField"); }));
  EXPECT_EQ(ui().text("reasonTimeText"), "Select time");
  ui().click("reasonTimeField");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("timeOfDayPicker"); }));
  ui().find("pickerHours")->setProperty("currentIndex", 11);  // 12
  ui().find("pickerMinutes")->setProperty("currentIndex", 5);
  ui().find("pickerHalf")->setProperty("currentIndex", 0);  // AM
  UiDriver::wait(600);                                      // the wheels come to rest
  ui().click("pickerOk");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().text("reasonTimeText") == "12:05 AM"; }))
      << ui().text("reasonTimeText").toStdString();
  // The cross is a cancel: the dialog goes and the day runs on.
  ui().click("reasonClose");
  ASSERT_TRUE(UiDriver::waitFor([&] { return !ui().exists("clockOutReasonDialog"); }));
  EXPECT_EQ(chip(), "Clocked in");
  EXPECT_EQ(app->scope->attendance()->state().dialog, AttendanceDialogType::none);

  // Asked again, "Working overtime" sends its text and no time.
  ASSERT_TRUE(ui().click("clockOutButton"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendanceConfirmDialog"); }));
  ui().click("confirmAccept");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("clockOutReasonDialog"); }, 10000));
  ASSERT_TRUE(ui().scrollAndClick("reasonOption", 1));
  ui().click("reasonConfirm");
  ASSERT_TRUE(UiDriver::waitFor([&] { return chip() == "Complete"; }, 10000));
  const QJsonObject last = standin->stats().value("last_clock_out").toObject();
  EXPECT_EQ(last.value("reason").toString(), "Working overtime");
  EXPECT_EQ(last.value("time").toString(), "");
}

TEST_F(AttendanceScreensTest, AnUnscheduledShiftPicksSiteAndProfessionAndConfirmsTheJobWarning) {
  standin->control({{"unscheduled_shift", true}});
  open();
  ASSERT_TRUE(ui().click("clockInButton"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendancePickerDialog"); }, 10000));
  EXPECT_EQ(ui().text("pickerTitle"), "Select site");
  QStringList labels;
  for (QObject* row : ui().findAll("pickerRowText")) labels << row->property("text").toString();
  EXPECT_EQ(labels, (QStringList{"Head office", "Warehouse"}));
  ASSERT_TRUE(ui().click("pickerRow", 1));
  ASSERT_TRUE(UiDriver::waitFor(
      [&] { return ui().shown("attendancePickerDialog") && ui().text("pickerTitle") == "Select profession"; }, 10000));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().findAll("pickerRowText").size() == 2; }));
  EXPECT_EQ(ui().findAll("pickerRowText").value(1)->property("text").toString(), "Driver");
  ASSERT_TRUE(ui().click("pickerRow", 1));  // not qualified
  ASSERT_TRUE(UiDriver::waitFor(
      [&] { return ui().shown("attendanceConfirmDialog") && ui().text("confirmTitle") == "Clock in"; }, 10000));
  EXPECT_EQ(ui().text("confirmText"), "You may not be qualified for this job. Do you want to proceed?");
  ui().click("confirmAccept");
  ASSERT_TRUE(UiDriver::waitFor([&] { return chip() == "Clocked in"; }, 10000));
}

TEST_F(AttendanceScreensTest, PickersTakeLongListsAndEntriesWithoutIdOrName) {
  QJsonArray sites;
  sites.append(QJsonObject{});  // neither id, name nor title
  for (int i = 0; i < 500; ++i) sites.append(QJsonObject{{"id", 1000 + i}, {"name", QStringLiteral("Site %1").arg(i)}});
  standin->control({{"unscheduled_shift", true}, {"sites", sites}});
  open();
  ASSERT_TRUE(ui().click("clockInButton"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendancePickerDialog"); }, 10000));
  QQuickItem* list = ui().item("pickerList");
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->property("contentHeight").toDouble(), list->height()) << "the list scrolls";
  EXPECT_LT(ui().findAll("pickerRow").size(), 100) << "only the rows in view are built";
  EXPECT_EQ(ui().findAll("pickerRowText").value(0)->property("text").toString(), "");
  // The entry without an id only closes the picker.
  ASSERT_TRUE(ui().click("pickerRow", 0));
  ASSERT_TRUE(UiDriver::waitFor([&] { return !ui().exists("attendancePickerDialog"); }));
  UiDriver::wait(300);
  EXPECT_FALSE(ui().exists("attendancePickerDialog"));
  EXPECT_NE(chip(), "Clocked in");
  // Asking again opens the picker again.
  ASSERT_TRUE(ui().click("clockInButton"));
  EXPECT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendancePickerDialog"); }, 10000));
}

// The idle prompt over a running day: its validation face with the
// attendance labels, "Not working" turning it to "Idle mode", a key press
// answering "working", and "Working" closing it at once.
TEST_F(AttendanceScreensTest, AFailedRequestShowsItsMessageAndLeavesTheDayAndTheButtonAsTheyWere) {
  open();
  const QString dayBefore = chip();
  struct Case {
    const char* what;
    QJsonObject control;
    QString message;
    int attempts;  // of the one request
  };
  const Case cases[] = {
      {"500 with a web page",
       {{"fail_next", 1},
        {"fail_status", 500},
        {"fail_body", "<html><body>Bad gateway</body></html>"},
        {"fail_content_type", "text/html"}},
       "Invalid server response (500)",
       1},
      // (a dropped connection is tried three times)
      {"connection dropped", {{"close_next", 3}}, "You're offline. Check your connection and try again.", 3},
  };
  // Each answer takes a moment, as over a real network: the second click
  // lands while the first request is on its way.
  standin->control({{"delay_ms", 400}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What the last failure started (the day's reload) is over first, so
    // that the failure meets the clock-in.
    UiDriver::wait(1500);
    const int before = requests("POST", "attendance/clock-in");
    standin->control(c.control);
    ASSERT_TRUE(ui().click("clockInButton"));
    ui().click("clockInButton");
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui().text("attendanceMessageBar") == c.message; }, 10000))
        << ui().text("attendanceMessageBar").toStdString();
    EXPECT_EQ(requests("POST", "attendance/clock-in") - before, c.attempts) << "a double click sends one request";
    EXPECT_EQ(chip(), dayBefore);
    EXPECT_NE(app->scope->attendance()->state().status(), AttendanceStatus::working);
    EXPECT_TRUE(UiDriver::waitFor([&] { return ui().find("clockInButton")->property("enabled").toBool(); }))
        << "the button can be pressed again";
    EXPECT_FALSE(app->registry.get<TrackingOrchestrator>().currentSession().has_value()) << "nothing tracked";
  }
  standin->control({{"delay_ms", 0}, {"fail_content_type", ""}});
  // And the next try goes through.
  clockIn();
}

// The first load of the day: its spinner while the service is slow, then
// the view each way of failing shows, whose button loads the day again.
TEST_F(AttendanceScreensTest, TheFirstLoadShowsItsSpinnerThenAFailureViewWhoseButtonLoadsTheDay) {
  const testing::FirstLoadFailure cases[] = {
      {"the service fails",
       {{"fail_next", 1}, {"fail_status", 500}, {"fail_body", ""}},
       "attendanceError",
       "attendanceErrorText",
       "Service unavailable",
       "attendanceRetry"},
      // (a dropped connection is tried three times)
      {"the connection drops",
       {{"close_next", 3}},
       "offlineView",
       "offlineMessage",
       "Couldn't reach the server. Please check your internet connection and try again.",
       "offlineRetry"},
  };
  for (const testing::FirstLoadFailure& c : cases) {
    SCOPED_TRACE(c.what);
    QJsonObject control = c.control;
    control.insert("fail_path", "/home$");
    control.insert("delay_ms", 600);
    standin->control(control);
    app = std::make_unique<AppRig>(*standin, AppRig::Options{.signedIn = true});
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendanceLoading"); }, 10000)) << "the spinner first";
    EXPECT_FALSE(ui().shown("attendancePanel"));
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown(c.view); }, 15000))
        << "error " << ui().shown("attendanceError") << " offline " << ui().shown("offlineView") << " loading "
        << ui().shown("attendanceLoading") << " " << ui().text("attendanceErrorText").toStdString();
    EXPECT_EQ(ui().text(c.messageField).toStdString(), c.message.toStdString());
    EXPECT_FALSE(ui().shown("attendanceLoading"));
    EXPECT_FALSE(ui().shown("attendancePanel")) << "no day is made up";
    EXPECT_FALSE(ui().shown("clockInButton"));

    standin->control({{"delay_ms", 0}});
    const int loads = requests("GET", "home");
    ASSERT_TRUE(ui().click(c.retry));
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendancePanel"); }, 10000));
    EXPECT_GE(requests("GET", "home") - loads, 1);
    EXPECT_FALSE(ui().shown(c.view));
    EXPECT_FALSE(chip().isEmpty());
    EXPECT_TRUE(UiDriver::waitFor([&] { return !ui().shown("offlineChip"); }, 3000)) << "online again";
    // The connection back may load the day once more: over before the next.
    UiDriver::wait(1500);
    app.reset();
  }
  standin->control({{"fail_path", ""}});
  // The process's view of the network is shared: the next test starts online.
  NetworkStatusReporter::instance().reportReachable();
}

TEST_F(AttendanceScreensTest, OfflineTheDayRunsOnAndComingBackSendsTheQueuedBatch) {
  open();
  clockIn();
  UiDriver::wait(1500);
  const auto received = [&] { return standin->stats().value("batches_received").toInt(); };
  const auto queued = [&] { return runToCompletion(app->registry.get<ActivityBatchDao>().getAll()).size(); };
  const int receivedBefore = received();
  // The service cannot be reached when the batch goes out: it waits in the
  // local queue (the clock-in check before it counts as clocked in).
  standin->control({{"fail_next", 2}, {"fail_status", 503}, {"fail_body", ""}});
  runToCompletion(app->registry.get<TrackingOrchestrator>().flushActivityBatch(), 10000);
  standin->control({{"fail_next", 0}});
  ASSERT_EQ(queued(), 1u);
  EXPECT_EQ(received(), receivedBefore);

  NetworkStatusReporter::instance().reportUnreachable();
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("offlineChip"); }));
  EXPECT_EQ(chip(), "Clocked in") << "the day runs on while offline";
  EXPECT_TRUE(app->registry.get<TrackingOrchestrator>().isTracking());
  QObject* workTime = ui().findAll("ringElapsed").value(0);
  ASSERT_NE(workTime, nullptr);
  const QString shown = workTime->property("text").toString();
  EXPECT_TRUE(UiDriver::waitFor([&] { return workTime->property("text").toString() != shown; }, 2500));

  NetworkStatusReporter::instance().reportReachable();
  ASSERT_TRUE(UiDriver::waitFor([&] { return !ui().shown("offlineChip"); }));
  EXPECT_TRUE(UiDriver::waitFor([&] { return queued() == 0; }, 10000)) << "the queue is sent on reconnection";
  EXPECT_EQ(received(), receivedBefore + 1);
}

TEST_F(AttendanceScreensTest, TheIdlePromptAsksThenTurnsToIdleModeAndAKeyOrWorkingAnswers) {
  open();
  clockIn();
  TimerBloc* timer = app->scope->timer();
  timer->add(UserWentIdle{});
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("idlePromptDialog"); }));
  EXPECT_EQ(ui().text("idleTitle"), "Are you still working?");
  EXPECT_TRUE(ui().text("idleChip").startsWith("Idle mode starts in ")) << ui().text("idleChip").toStdString();
  EXPECT_EQ(ui().text("idleNotWorking"), "Not working");
  EXPECT_EQ(ui().text("idleWorking"), "Working");
  ui().clickBeside();
  UiDriver::wait(200);
  EXPECT_TRUE(ui().shown("idlePromptDialog")) << "a click beside it does not close it";

  ui().click("idleNotWorking");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("idleAwayFace"); }));
  EXPECT_TRUE(ui().shown("idlePromptDialog")) << "the same dialog, turned";
  EXPECT_EQ(ui().text("idleAwayTitle"), "Idle mode");
  EXPECT_EQ(ui().text("idleAwayCounter"), "00:00:00");
  ui().key(Qt::Key_Shift);
  ASSERT_TRUE(UiDriver::waitFor([&] { return !ui().exists("idlePromptDialog"); }));
  EXPECT_TRUE(UiDriver::waitFor([&] { return !timer->state().isIdleAway && !timer->state().showIdleAwayDialog; }));

  timer->add(UserWentIdle{});
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("idlePromptDialog"); }));
  ui().click("idleWorking");
  ASSERT_TRUE(UiDriver::waitFor([&] { return !ui().exists("idlePromptDialog"); }));
  EXPECT_TRUE(UiDriver::waitFor([&] { return !timer->state().showIdleDialog; }));
  EXPECT_EQ(chip(), "Clocked in");
}

}  // namespace
}  // namespace corvantix

namespace corvantix {
namespace {

// The floating strip runs the day with its one button.
TEST_F(AttendanceScreensTest, TheStripClocksInTakesABreakAndEndsItWithOneButton) {
  open();
  QObject* tracker = nullptr;
  ui().click("titleBarMinimize");
  ASSERT_TRUE(UiDriver::waitFor(
      [&] { return ui().shown("floatingTrackerShell") && app->windowSize() == QSize(240, 48); }, 10000));
  tracker = ui().find("floatingTracker");
  ASSERT_NE(tracker, nullptr);
  const auto label = [&] { return tracker->property("statusLabel").toString(); };
  EXPECT_EQ(label(), "Clock in");

  // Answers come late, as over a real network.
  standin->control({{"delay_ms", 400}});
  const int before = requests("POST", "attendance/clock-in");
  ASSERT_TRUE(ui().click("floatingToggle"));
  EXPECT_TRUE(tracker->property("busy").toBool());
  EXPECT_FALSE(tracker->property("canToggle").toBool());
  ui().click("floatingToggle");  // a second press while the first is on its way
  ASSERT_TRUE(UiDriver::waitFor([&] { return label() == "Working"; }, 10000));
  EXPECT_EQ(requests("POST", "attendance/clock-in") - before, 1) << "one clock-in for two presses";
  EXPECT_TRUE(tracker->property("running").toBool());
  EXPECT_EQ(ui().find("floatingAccent")->property("color").value<QColor>(), QColor("#16A34A"));

  ASSERT_TRUE(UiDriver::waitFor([&] { return tracker->property("canToggle").toBool(); }, 10000));
  ASSERT_TRUE(ui().click("floatingToggle"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return label() == "On break"; }, 10000));
  EXPECT_TRUE(tracker->property("paused").toBool());
  EXPECT_EQ(app->windowSize(), QSize(240, 48)) << "the strip stays";
  ASSERT_TRUE(UiDriver::waitFor([&] { return tracker->property("canToggle").toBool(); }, 10000));
  ASSERT_TRUE(ui().click("floatingToggle"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return label() == "Working"; }, 10000));
  standin->control({{"delay_ms", 0}});

  ASSERT_TRUE(ui().click("floatingExpand"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendancePanel") && chip() == "Clocked in"; }, 10000));
  EXPECT_EQ(app->windowSize(), QSize(500, 392));
}

// The strip's secondary-click menu and its own button: the window goes to
// the tray and comes back as the strip; the dashboard entry opens the main
// window.
TEST_F(AttendanceScreensTest, TheStripsMenuAndButtonHideItToTheTrayOrOpenTheDashboard) {
  open();
  // The menu a secondary click on the strip opens, with its entries.
  const auto openMenu = [&]() -> QMenu* {
    if (!ui().clickItem(ui().item("floatingTime"), Qt::RightButton)) return nullptr;
    QMenu* menu = nullptr;
    UiDriver::waitFor([&] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu != nullptr && menu->objectName() == "floatingMenu";
    });
    return menu;
  };
  // Into the tray; minimised where there is none (as here, offscreen).
  const auto putAway = [&] {
    return UiDriver::waitFor(
        [&] { return !app->window.isVisible() || (app->window.windowStates() & Qt::WindowMinimized) != 0; }, 10000);
  };
  const auto entries = [](QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    return texts;
  };

  // Back from the tray, as its "Open dashboard" brings it.
  const auto backFromTray = [&] {
    app->scope->appWindow()->requestRestoreDashboard();
    return UiDriver::waitFor(
        [&] {
          return app->window.isVisible() && (app->window.windowStates() & Qt::WindowMinimized) == 0 &&
                 ui().shown("attendancePanel") && app->windowSize() == QSize(500, 392);
        },
        10000);
  };

  ASSERT_TRUE(toStrip());
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr) << "no menu on a secondary click";
  EXPECT_EQ(entries(menu), (QStringList{"Open dashboard", "Hide to tray", "Resume tracking"}));
  menu->actions().value(1)->trigger();
  ASSERT_TRUE(putAway()) << "hidden to the tray";
  ASSERT_TRUE(backFromTray()) << "the dashboard at its size, from the minimised strip";

  clockIn();
  ASSERT_TRUE(toStrip());
  menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().value(2)->text().toStdString(), "Pause tracking") << "the entry follows the day";
  menu->actions().value(0)->trigger();
  ASSERT_TRUE(
      UiDriver::waitFor([&] { return ui().shown("attendancePanel") && app->windowSize() == QSize(500, 392); }, 10000))
      << "the dashboard";

  ASSERT_TRUE(toStrip());
  ASSERT_TRUE(ui().click("floatingHide"));
  EXPECT_TRUE(putAway()) << "the strip's own button";
  EXPECT_TRUE(backFromTray());
}

// What the strip cannot hold goes to the main window: a dialog the day
// asks for brings the window back showing it. A failure alone is shown on
// the strip, which stays.
TEST_F(AttendanceScreensTest, TheStripHandsItsDialogsToTheMainWindowAndShowsFailuresItself) {
  open();
  const auto strip = [&] {
    ui().click("titleBarMinimize");
    return UiDriver::waitFor([&] { return ui().shown("floatingTrackerShell") && app->windowSize() == QSize(240, 48); },
                             10000);
  };
  ASSERT_TRUE(strip());
  const int homeReadsBefore = requests("GET", "home");

  // The first clock-in is refused late as a job the user may not be
  // qualified for.
  standin->control({{"delay_ms", 300}, {"fail_next", 1}, {"fail_status", 403}, {"fail_path", "attendance/clock-in"}});
  ASSERT_TRUE(ui().click("floatingToggle"));
  ASSERT_TRUE(UiDriver::waitFor(
      [&] { return ui().shown("attendanceConfirmDialog") && app->windowSize() == QSize(500, 392); }, 10000))
      << "dialog " << static_cast<int>(app->scope->attendance()->state().dialog) << ", window "
      << app->windowSize().width() << "x" << app->windowSize().height();
  EXPECT_EQ(ui().text("confirmText"), "You may not be qualified for this job. Do you want to proceed?");
  EXPECT_EQ(app->scope->appWindow()->state().pendingAction, AppWindowPendingAction::none);
  EXPECT_EQ(requests("GET", "home"), homeReadsBefore) << "the hand-over kept the day as it was";
  ui().click("confirmAccept");
  ASSERT_TRUE(UiDriver::waitFor([&] { return chip() == "Clocked in"; }, 10000));

  // A break that fails: the message over the time, the strip kept.
  ASSERT_TRUE(strip());
  QObject* tracker = ui().find("floatingTracker");
  ASSERT_NE(tracker, nullptr);
  ASSERT_TRUE(UiDriver::waitFor([&] { return tracker->property("canToggle").toBool(); }, 10000));
  standin->control({{"fail_next", 1}, {"fail_status", 500}, {"fail_path", "attendance/break"}});
  ASSERT_TRUE(ui().click("floatingToggle"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("floatingMessage"); }, 10000));
  EXPECT_EQ(ui().find("floatingMessage")->property("text").toString(),
            app->scope->attendance()->state().errorMessageForUser());
  EXPECT_FALSE(app->scope->attendance()->state().errorMessageForUser().isEmpty());
  EXPECT_EQ(tracker->property("statusLabel").toString(), "Working");
  EXPECT_EQ(app->windowSize(), QSize(240, 48));
  EXPECT_FALSE(ui().exists("attendanceConfirmDialog"));
  standin->control({{"delay_ms", 0}, {"fail_path", ""}});
}

// An unscheduled shift asked for on the strip opens its first picker in
// the main window; going back to the strip closes the picker and the day
// forgets it.
TEST_F(AttendanceScreensTest, AnUnscheduledShiftFromTheStripPicksItsSiteInTheMainWindow) {
  standin->control({{"unscheduled_shift", true}});
  open();
  const int clockIns = requests("POST", "attendance/clock-in");
  ASSERT_TRUE(toStrip());
  QObject* tracker = ui().find("floatingTracker");
  ASSERT_NE(tracker, nullptr);
  ASSERT_TRUE(UiDriver::waitFor([&] { return tracker->property("canToggle").toBool(); }, 10000));
  ASSERT_TRUE(ui().click("floatingToggle"));
  ASSERT_TRUE(UiDriver::waitFor(
      [&] { return ui().shown("attendancePickerDialog") && app->windowSize() == QSize(500, 392); }, 10000));
  EXPECT_EQ(ui().text("pickerTitle"), "Select site");
  EXPECT_EQ(app->scope->appWindow()->state().pendingAction, AppWindowPendingAction::none);

  ASSERT_TRUE(toStrip());
  EXPECT_TRUE(UiDriver::waitFor([&] {
    return !ui().exists("attendancePickerDialog") &&
           app->scope->attendance()->state().dialog == AttendanceDialogType::none;
  }));
  EXPECT_EQ(requests("POST", "attendance/clock-in"), clockIns) << "no clock-in without a site and profession";
}

}  // namespace
}  // namespace corvantix
