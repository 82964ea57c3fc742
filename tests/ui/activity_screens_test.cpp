// The Activity tab: the real QML over the real state machines and tracking,
// against the stand-in, whose read-back endpoints compute the day from the
// batches it received.
#include "app_rig.h"
#include "domain/services/tracking_orchestrator.h"
#include "presentation/activity_view.h"
#include "presentation/blocs/attendance_bloc.h"
#include "standin_suite.h"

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

}  // namespace
}  // namespace corvantix
