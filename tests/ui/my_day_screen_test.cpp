// The My day tab: the real QML over the real engine, records and queues,
// against the stand-in, whose read-back endpoints compute the day from the
// batches it received.
#include "app_rig.h"
#include "core/network/network_status_reporter.h"
#include "presentation/blocs/activity_bloc.h"
#include "presentation/blocs/attendance_bloc.h"
#include "presentation/my_day_view.h"
#include "standin_suite.h"
#include "tracker_check.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvantix {
namespace {

using testing::AppRig;
using testing::UiDriver;

class MyDayScreenTest : public testing::StandinSuite {
 protected:
  UiDriver& ui() { return app->ui; }
  AttendanceBloc& attendance() { return *app->scope->attendance(); }
  MyDayController* controller() { return qobject_cast<MyDayController*>(ui().find("myDayController")); }

  std::unique_ptr<AppRig> app;
};

// A short day worked and ended: what My day says was taken is what the
// service has for the day, item by item, and on screen; the day saves as
// CSV, and a file that cannot be written says so.
TEST_F(MyDayScreenTest, WhatWasSentAddsUpToWhatTheServiceHasAndTheDaySaves) {
  app = std::make_unique<AppRig>(*standin, AppRig::Options{.signedIn = true});
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendancePanel"); }, 10000));
  attendance().add(AttendanceClockInRequested{});
  ASSERT_TRUE(UiDriver::waitFor([&] { return attendance().state().status() == AttendanceStatus::working; }, 10000));
  UiDriver::wait(10000);  // the first screenshot comes at 8 s, with a batch
  attendance().add(AttendanceClockOutConfirmed{});
  ASSERT_TRUE(UiDriver::waitFor([&] { return attendance().state().status() == AttendanceStatus::clockedOut; }, 10000));

  ASSERT_TRUE(ui().click("navMyDay"));
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("myDayContent"); }, 10000));
  MyDayController* day = controller();
  ASSERT_NE(day, nullptr);
  // Everything out: nothing waits any more (the last batch goes at the
  // clock-out, a screenshot within seconds).
  const auto settled = [&] {
    const auto& sent = day->day().sent;
    return !sent.empty() && std::none_of(sent.begin(), sent.end(),
                                         [](const SentItem& item) { return item.state != SentState::accepted; });
  };
  ASSERT_TRUE(UiDriver::waitFor(
      [&] {
        day->reload();
        return settled();
      },
      20000));
  const SentTotals mine = day->day().totals;
  EXPECT_GT(mine.trackedSeconds, 5);
  EXPECT_GE(mine.screenshots, 1);
  EXPECT_EQ(ui().text("myDaySentTotals"), sentTotalsText(mine, true));
  EXPECT_GE(ui().findAll("myDayStretch").size(), 2) << "not clocked in, then working, then not clocked in";

  // The service's own figures for the day, as the Activity tab reads them.
  ActivityBloc& activity = *app->scope->activity();
  bool asked = false;
  const QObject listening;  // gone before `asked` is
  QObject::connect(&activity, &StateMachineBase::stateChanged, &listening,
                   [&] { asked = asked || activity.state().status == ActivityStatus::loading; });
  activity.add(ActivityLoadRequested{});
  ASSERT_TRUE(UiDriver::waitFor(
      [&] {
        return asked && activity.state().status == ActivityStatus::loaded && activity.state().summary.has_value();
      },
      10000));
  const DesktopActivitySummary& theirs = *activity.state().summary;
  EXPECT_EQ(mine.trackedSeconds, theirs.totalTrackedSeconds);
  EXPECT_EQ(mine.activeSeconds, theirs.activeSeconds);
  EXPECT_EQ(mine.idleSeconds, theirs.idleSeconds);
  EXPECT_EQ(mine.keys, theirs.keyboardEvents);
  EXPECT_EQ(mine.clicks, theirs.mouseEvents);
  EXPECT_EQ(mine.screenshots, theirs.screenshotCount);

  QTemporaryDir folder;
  QSignalSpy messages(day, &MyDayController::message);
  const QString path = folder.filePath("my-day.csv");
  day->save(QUrl::fromLocalFile(path));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_FALSE(messages[0][1].toBool()) << messages[0][0].toString().toStdString();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray csv = saved.readAll();
  EXPECT_TRUE(csv.startsWith("section,start,end,kind,state,")) << csv.left(80).toStdString();
  EXPECT_EQ(csv.count("\r\nsent,"), static_cast<qsizetype>(day->day().sent.size()));

  day->save(QUrl::fromLocalFile(folder.path()));  // a folder, not a file
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[1][1].toBool());
  EXPECT_TRUE(messages[1][0].toString().startsWith("Your day could not be saved: "));
}

// The service out of reach for ten of the check's minutes, for real (the
// stand-in stopped): the Permissions tab says so in its Tracker check row,
// and the row goes once the service answers again.
TEST_F(MyDayScreenTest, TheTrackerCheckSaysTheServiceIsOutOfReachAndClearsWhenItIsBack) {
  app = std::make_unique<AppRig>(*standin, AppRig::Options{.signedIn = true});
  ASSERT_TRUE(UiDriver::waitFor([&] { return ui().shown("attendancePanel"); }, 10000));
  attendance().add(AttendanceClockInRequested{});
  ASSERT_TRUE(UiDriver::waitFor([&] { return attendance().state().status() == AttendanceStatus::working; }, 10000));
  TrackerHealthMonitor& health = app->scope->trackerHealth();
  const auto looks = [&](int n) { return testing::runHealthLooks(health, n); };
  const auto checkRows = [&] { return testing::trackerCheckRows(ui()); };
  ASSERT_TRUE(looks(3));
  EXPECT_TRUE(health.findings().empty());

  standin->stop();
  attendance().refresh();  // a request that finds no one
  ASSERT_TRUE(UiDriver::waitFor([] { return !NetworkStatusReporter::instance().reachable(); }, 15000));
  ASSERT_TRUE(looks(10));
  ASSERT_EQ(health.findings().size(), 1u);
  EXPECT_EQ(health.findings()[0].problem, HealthProblem::serviceUnreachable);
  ASSERT_TRUE(ui().click("navPermissions"));
  EXPECT_TRUE(UiDriver::waitFor([&] { return checkRows() == QStringList{health.findings()[0].sentence}; }, 10000))
      << checkRows().join(" | ").toStdString();

  standin->start();
  attendance().refresh();
  ASSERT_TRUE(UiDriver::waitFor([] { return NetworkStatusReporter::instance().reachable(); }, 15000));
  ASSERT_TRUE(looks(1));
  EXPECT_TRUE(health.findings().empty());
  EXPECT_TRUE(UiDriver::waitFor([&] { return checkRows().isEmpty(); }, 10000));
  attendance().add(AttendanceClockOutConfirmed{});
  EXPECT_TRUE(UiDriver::waitFor([&] { return attendance().state().status() == AttendanceStatus::clockedOut; }, 10000));
}

}  // namespace
}  // namespace corvantix
