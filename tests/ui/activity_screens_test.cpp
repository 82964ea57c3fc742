// The Activity tab: the real QML over the real state machines and tracking,
// against the stand-in, whose read-back endpoints compute the day from the
// batches it received.
#include "app_rig.h"
#include "core/network/network_status_reporter.h"
#include "domain/services/tracking_orchestrator.h"
#include "presentation/activity_view.h"
#include "presentation/blocs/attendance_bloc.h"
#include "standin_suite.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::AppRig;
using testing::runToCompletion;
using testing::UiDriver;

class ActivityScreensTest : public testing::StandinSuite {
 protected:
  void open() {
    app = std::make_unique<AppRig>(*standin, AppRig::Options{.signedIn = true});
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendancePanel"); }, 10000));
    ASSERT_TRUE(ui().click("navActivity"));
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("activityScreen"); }));
  }
  UiDriver& ui() { return app->ui; }
  AttendanceBloc& attendance() { return *app->scope->attendance(); }
  QString card(int index) { return ui().text(QStringLiteral("summaryValue%1").arg(index)); }

  std::unique_ptr<AppRig> app;
};

TEST_F(ActivityScreensTest, FromAnEmptyDayToLiveCountersAndTheServersTimeline) {
  open();
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("activityEmpty"); }, 10000)) << "nothing tracked today yet";
  EXPECT_EQ(ui().text("activityTitle"), "Activity");

  // Clocking in while the tab is open reloads it; the live counters take
  // the place of the server's totals and move every second.
  const int loadsBefore = requests("GET", "desktop-tracking/activity");
  attendance().add(AttendanceClockInRequested{});
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("activityContent"); }, 10000));
  EXPECT_TRUE(UiDriver::waitFor([&] { return requests("GET", "desktop-tracking/activity") > loadsBefore; }))
      << "a clock-in reloads the summary";
  const QString active = card(1);
  EXPECT_TRUE(UiDriver::waitFor([&] { return card(1) != active; }, 2500)) << active.toStdString();
  EXPECT_EQ(card(3), "0x") << "no key pressed";
  EXPECT_EQ(ui().text("activePercentText"), "100% active");
  EXPECT_TRUE(ui().shown("sessionStatesEmpty") || ui().shown("sessionStatesCard"));

  // On another tab the totals' changes are held back (a hidden screen that
  // changes still costs a frame), and shown again they are current.
  QObject* controller = ui().find("activityController");
  ASSERT_NE(controller, nullptr);
  QSignalSpy totals(controller, SIGNAL(summaryChanged()));
  ASSERT_TRUE(ui().click("navAttendance"));
  UiDriver::wait(2500);
  EXPECT_EQ(totals.size(), 0);
  ASSERT_TRUE(ui().click("navActivity"));
  EXPECT_GE(totals.size(), 1);
  EXPECT_EQ(card(1), formatActivityDuration(app->scope->activityCounter()->state().activeSeconds));

  // The same while the whole window is hidden in the tray.
  totals.clear();
  app->window.hide();
  UiDriver::wait(2500);
  EXPECT_EQ(totals.size(), 0);
  app->window.show();
  ASSERT_TRUE(UiDriver::waitFor([&] { return totals.size() >= 1; }));
  EXPECT_EQ(card(1), formatActivityDuration(app->scope->activityCounter()->state().activeSeconds));

  // A batch reaches the service; the timeline shows its slot.
  UiDriver::wait(1500);
  runToCompletion(app->registry.get<TrackingOrchestrator>().flushActivityBatch(), 10000);
  ASSERT_TRUE(ui().click("segment_Timeline"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("timelineBar"); }, 10000));
  const QList<QObject*> bars = ui().findAll("timelineBar");
  ASSERT_FALSE(bars.isEmpty());
  bool withData = false;
  for (QObject* bar : bars) {
    const QString tip = bar->property("tooltip").toString();
    EXPECT_FALSE(tip.contains("NaN") || tip.contains("undefined")) << tip.toStdString();
    withData = withData || tip.contains('%');
  }
  EXPECT_TRUE(withData) << "the slot of the batch has data";
  EXPECT_TRUE(ui().shown("timelineSlotCard"));

  // A failed reload keeps what is shown.
  standin->control({{"fail_next", 2}, {"fail_status", 500}, {"fail_body", ""}});
  ui().click("activityRefresh");
  UiDriver::wait(1500);
  standin->control({{"fail_next", 0}});
  EXPECT_TRUE(ui().shown("activityContent"));
  EXPECT_FALSE(ui().shown("activityError"));

  // Clocking out while the tab is open reloads it again.
  const int beforeClockOut = requests("GET", "desktop-tracking/activity");
  attendance().add(AttendanceClockOutConfirmed{});
  EXPECT_TRUE(UiDriver::waitFor([&] { return attendance().state().status() == AttendanceStatus::clockedOut; }, 10000));
  EXPECT_TRUE(UiDriver::waitFor([&] { return requests("GET", "desktop-tracking/activity") > beforeClockOut; }));
  EXPECT_TRUE(UiDriver::waitFor([&] { return ui().shown("activityContent"); }))
      << "the day's figures stay after the clock-out";
}

TEST_F(ActivityScreensTest, TheAppsListPagesAsItScrollsFiltersAndKeepsItsRowsOnAFailedPage) {
  standin->control({{"synthetic_apps", 130}});
  open();
  attendance().add(AttendanceClockInRequested{});
  ASSERT_TRUE(UiDriver::waitFor([&] { return attendance().state().status() == AttendanceStatus::working; }, 10000));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("activityContent"); }, 10000));
  const auto appRequests = [] { return requests("GET", "desktop-tracking/apps/all"); };
  const auto rows = [&] { return app->scope->apps()->state().items.size(); };

  ASSERT_TRUE(ui().click("segment_Apps"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("appUsageCard"); }, 10000));
  // The first page fills the list area of a 560-unit window: 212 units, 6 rows.
  EXPECT_EQ(app->scope->apps()->pageSize(), 6);
  EXPECT_TRUE(UiDriver::waitFor([&] { return rows() >= 6; }));
  const std::size_t firstRows = rows();
  const auto shownNames = [&] {
    QStringList names;
    for (QObject* name : ui().findAll("appName")) names << name->property("text").toString();
    return names;
  };
  EXPECT_TRUE(shownNames().contains("App 1")) << shownNames().join(", ").toStdString();
  EXPECT_EQ(ui().text("appProductivity"), "Neutral");
  EXPECT_TRUE(ui().shown("appsScrollForMore"));
  // Only the rows in view exist.
  EXPECT_LT(ui().findAll("appUsageCard").size(), 20);

  // Scrolling to the end asks for the next page, once however often.
  auto* page = ui().find("activityPage");
  ASSERT_NE(page, nullptr);
  const int before = appRequests();
  QMetaObject::invokeMethod(page, "positionViewAtEnd");
  QMetaObject::invokeMethod(page, "positionViewAtEnd");
  ASSERT_TRUE(UiDriver::waitFor([&] { return rows() > firstRows; }, 10000));
  UiDriver::wait(300);
  EXPECT_EQ(appRequests() - before, 1) << "one page per reach of the end";
  EXPECT_EQ(rows(), firstRows + 6);

  // A failed page keeps the rows and offers a retry.
  standin->control({{"fail_next", 1}, {"fail_status", 500}, {"fail_body", ""}, {"fail_path", "apps/all"}});
  QMetaObject::invokeMethod(page, "positionViewAtEnd");
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("appsLoadMoreRetry"); }, 10000));
  standin->control({{"fail_path", ""}});
  const int afterFailure = appRequests();
  QMetaObject::invokeMethod(page, "positionViewAtEnd");
  UiDriver::wait(500);
  EXPECT_EQ(appRequests(), afterFailure) << "no asking again by itself after a failure";
  EXPECT_EQ(rows(), firstRows + 6);
  ui().click("appsLoadMoreRetry");
  EXPECT_TRUE(UiDriver::waitFor([&] { return rows() == firstRows + 12; }, 10000));

  // Websites only: the list starts over with the filter.
  QMetaObject::invokeMethod(page, "positionViewAtBeginning");
  ASSERT_TRUE(ui().click("appsFilter_Websites"));
  ASSERT_TRUE(
      UiDriver::waitFor([&] { return app->scope->apps()->state().status == AppsStatus::loaded && rows() > 0; }, 10000));
  for (const AppUsageItem& item : app->scope->apps()->state().items) {
    EXPECT_EQ(item.type, AppUsageType::website) << item.identifier.toStdString();
  }
  EXPECT_TRUE(UiDriver::waitFor([&] { return shownNames().contains("Site 3"); }))
      << shownNames().join(", ").toStdString();
  EXPECT_FALSE(shownNames().contains("App 1"));
  standin->control({{"synthetic_apps", 0}});
}

// Each way the tab's first load fails shows its own view, whose button
// loads the tab again; on a day that has begun without activity yet, the
// timeline and the apps list say so, and a failed first page of apps offers
// to try again.
TEST_F(ActivityScreensTest, FailedAndEmptyLoadsShowTheirOwnViewsAndTryAgain) {
  const testing::FirstLoadFailure cases[] = {
      {"the service fails",
       {{"fail_next", 100}, {"fail_status", 500}, {"fail_body", ""}},
       "activityError",
       "activityErrorText",
       {},
       "activityRetry"},
      {"the connection drops", {{"close_next", 100}}, "offlineView", "offlineMessage", {}, "offlineRetry"},
  };
  // Run alone (as the suite runs it) the stand-in's day is empty; after the
  // other tests of this file it holds their activity.
  const bool emptyDay = standin->stats().value("batches_received").toInt() == 0;
  const char* dayView = emptyDay ? "activityEmpty" : "activityContent";
  // A running shift shows its live figures whatever the service says: a day
  // an earlier test left running is ended first.
  open();
  if (attendance().state().status() == AttendanceStatus::working) {
    attendance().add(AttendanceClockOutConfirmed{});
    ASSERT_TRUE(
        UiDriver::waitFor([&] { return attendance().state().status() == AttendanceStatus::clockedOut; }, 10000));
  }
  app.reset();
  for (const testing::FirstLoadFailure& c : cases) {
    SCOPED_TRACE(c.what);
    // The tab's figures are first asked for as the day opens, and again as
    // the tab shows: every ask fails until the retry.
    QJsonObject control = c.control;
    control.insert("fail_path", "desktop-tracking/activity$");
    standin->control(control);
    app = std::make_unique<AppRig>(*standin, AppRig::Options{.signedIn = true});
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendancePanel"); }, 10000));
    ASSERT_TRUE(ui().click("navActivity"));
    ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown(c.view); }, 15000))
        << "loading " << ui().shown("activityLoading") << " empty " << ui().shown("activityEmpty") << " content "
        << ui().shown("activityContent");
    EXPECT_FALSE(ui().text(c.messageField).isEmpty());
    EXPECT_FALSE(ui().shown("activityContent")) << "no figures made up";
    EXPECT_FALSE(ui().shown("activityEmpty")) << "a failure is not an empty day";
    standin->control({{"fail_next", 0}, {"close_next", 0}, {"fail_path", ""}});
    // A dropped connection is also followed by the app: the next request
    // that goes through (an upload, the day) brings it back online, which
    // loads the tab again, so its view can go between two looks.
    bool retried = false;
    ASSERT_TRUE(
        UiDriver::waitFor([&] { return retried = retried || ui().shown(dayView) || ui().click(c.retry); }, 10000));
    EXPECT_TRUE(UiDriver::waitFor([&] { return ui().shown(dayView); }, 10000)) << dayView;
    EXPECT_FALSE(ui().shown(c.view));
    UiDriver::wait(1000);  // the connection back may load the tab once more
    app.reset();
  }
  NetworkStatusReporter::instance().reportReachable();

  open();
  standin->control({{"fail_next", 1}, {"fail_status", 500}, {"fail_body", ""}, {"fail_path", "apps/all"}});
  attendance().add(AttendanceClockInRequested{});
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("activityContent"); }, 10000));
  ASSERT_TRUE(ui().click("segment_Timeline"));
  EXPECT_TRUE(UiDriver::waitFor([&] { return ui().shown(emptyDay ? "timelineEmpty" : "timelinePlot"); }, 10000))
      << "the day's blocks, or none yet";
  ASSERT_TRUE(ui().click("segment_Apps"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("appsRetry"); }, 10000)) << "the first page failed";
  EXPECT_EQ(ui().text("appsEmptyTitle").toStdString(), "Could not load apps");
  EXPECT_FALSE(ui().text("appsEmptyText").isEmpty());
  standin->control({{"fail_path", ""}});
  ASSERT_TRUE(ui().scrollAndClick("appsRetry", 0));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().text("appsEmptyTitle") == "No apps yet"; }, 10000))
      << ui().text("appsEmptyTitle").toStdString() << " shown " << ui().shown("appsEmpty") << " items "
      << app->scope->apps()->state().items.size() << " cards " << ui().shown("appUsageCard");
  EXPECT_EQ(ui().text("appsEmptyText").toStdString(), "Apps and websites appear here once the timer has run today.");
  EXPECT_FALSE(ui().shown("appsRetry"));
  attendance().add(AttendanceClockOutConfirmed{});
  EXPECT_TRUE(UiDriver::waitFor([&] { return attendance().state().status() == AttendanceStatus::clockedOut; }, 10000));
}

}  // namespace
}  // namespace corvantix
