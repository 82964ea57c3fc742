// What the Activity tab writes: durations, percentages, slot labels, bars
// and session-event labels.
#include "presentation/activity_view.h"
#include "presentation/screenshots_view.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

TEST(ActivityTextTest, Durations) {
  const std::pair<qint64, const char*> cases[] = {
      {-5, "0s"},   {0, "0s"},       {42, "42s"},        {60, "1m"},      {307, "5m 7s"},
      {3600, "1h"}, {3601, "1h 1s"}, {3661, "1h 1m 1s"}, {3900, "1h 5m"}, {100 * 3600 + 59, "100h 59s"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(formatActivityDuration(seconds).toStdString(), text) << seconds;
}

TEST(ActivityTextTest, ActivePercentRoundsHalvesUpAndNeverDividesByZero) {
  struct Case {
    qint64 active, idle;
    int percent;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{5, 0, 100}, Case{1, 1, 50}, Case{1, 7, 13}, Case{5, 3, 63}, Case{2, 1, 67},
                        Case{1, 199, 1}}) {
    EXPECT_EQ(activePercent(c.active, c.idle), c.percent) << c.active << "/" << c.idle;
  }
}

TEST(ActivityTextTest, SlotLabelsBarsAndTooltips) {
  const QDate day(2026, 12, 15);
  TimelineSlot both;
  both.rangeStart = QDateTime(day, QTime(9, 0));
  both.rangeEnd = QDateTime(day, QTime(9, 15));
  TimelineSlot startOnly;
  startOnly.rangeStart = QDateTime(day, QTime(9, 30));
  TimelineSlot endOnly;
  endOnly.rangeEnd = QDateTime(day, QTime(10, 0));
  EXPECT_EQ(timelineSlotLabel(both), "09:00 – 09:15");
  EXPECT_EQ(timelineSlotLabel(startOnly), "09:30");
  EXPECT_EQ(timelineSlotLabel(endOnly), "10:00");
  EXPECT_EQ(timelineSlotLabel(TimelineSlot{}), "Time not recorded");

  // No data: a faded 12 % bar and no percentage, whatever the server says.
  TimelineSlot empty = both;
  empty.activityRatePercentage = 80;
  EXPECT_DOUBLE_EQ(timelineBarShare(empty), 0.12);
  EXPECT_EQ(timelineBarTooltip(empty), "09:00 – 09:15 — No data");
  // With data: the percentage within 5–100.
  TimelineSlot low = both;
  low.hasData = true;
  low.band = TimelineBand::low;
  low.activityRatePercentage = 2;
  EXPECT_DOUBLE_EQ(timelineBarShare(low), 0.05);
  EXPECT_EQ(timelineBarTooltip(low), "09:00 – 09:15 — Low (2%)");
  low.activityRatePercentage = 130;
  EXPECT_DOUBLE_EQ(timelineBarShare(low), 1.0);
  low.activityRatePercentage = -4;
  EXPECT_DOUBLE_EQ(timelineBarShare(low), 0.05);
}

TEST(ActivityTextTest, SessionEventsWithoutAKnownTypeShowTheirRawName) {
  SessionStateEntity event;
  event.rawState = QStringLiteral("  screen_locked_by_policy ");
  EXPECT_EQ(sessionEventLook(event).label, "Screen locked by policy");
  event.rawState = QStringLiteral("  ");
  EXPECT_EQ(sessionEventLook(event).label, "Unknown event");
  event.type = SessionEventType::idleStarted;
  EXPECT_EQ(sessionEventLook(event).label, "Idle — paused");
  EXPECT_EQ(sessionEventLook(event).colorKey, "amber");
}

// Which body each tab shows for its state: the first load, its failure as
// offline or as the service's, an empty day, or the content. Figures known
// anywhere (the service's summary, a live shift) are shown over a failure.
TEST(ScreenBodiesTest, EachStateShowsItsBody) {
  using Body = ActivityScreenController::Body;
  using Status = ActivityStatus;
  DesktopActivitySummary some;
  some.keyboardEvents = 3;
  struct Case {
    const char* what;
    Status status;
    std::optional<DesktopActivitySummary> summary;
    bool offline;
    bool hasLive;
    Body body;
  };
  const Case cases[] = {
      {"first load", Status::loading, std::nullopt, false, false, Body::Loading},
      {"reload over figures", Status::loading, some, false, true, Body::Loading},
      {"service failed", Status::failure, std::nullopt, false, false, Body::Failed},
      {"offline", Status::failure, std::nullopt, true, false, Body::Offline},
      {"failed, live shift", Status::failure, std::nullopt, true, true, Body::Content},
      {"failed, earlier figures", Status::failure, some, false, false, Body::Content},
      {"an empty day", Status::loaded, DesktopActivitySummary{}, false, false, Body::Empty},
      {"nothing asked yet", Status::initial, std::nullopt, false, false, Body::Empty},
      {"an empty day, live shift", Status::loaded, DesktopActivitySummary{}, false, true, Body::Content},
      {"figures", Status::loaded, some, false, false, Body::Content},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ActivityState s;
    s.status = c.status;
    s.summary = c.summary;
    s.isConnectivityError = c.offline;
    EXPECT_EQ(ActivityScreenController::bodyOf(s, c.hasLive), c.body);
  }

  using Timeline = ActivityScreenController::TimelineBody;
  ActivityState day;
  day.timelineStatus = Status::loading;
  EXPECT_EQ(ActivityScreenController::timelineBodyOf(day), Timeline::Loading);
  day.timelineStatus = Status::failure;
  EXPECT_EQ(ActivityScreenController::timelineBodyOf(day), Timeline::Empty);
  day.timeline.push_back(TimelineSlot{});
  day.timelineStatus = Status::loading;
  EXPECT_EQ(ActivityScreenController::timelineBodyOf(day), Timeline::Chart) << "a reload keeps the chart";
}

TEST(ScreenBodiesTest, TheAppsListAndTheGalleryShowTheirBodyAndFoot) {
  using AppsBody = ActivityScreenController::AppsBody;
  using AppsFooter = ActivityScreenController::AppsFooter;
  struct AppsCase {
    const char* what;
    AppsStatus status;
    bool items, hasMore, loadingMore, error;
    AppsBody body;
    AppsFooter footer;
  };
  const AppsCase apps[] = {
      {"before the first page", AppsStatus::initial, false, false, false, false, AppsBody::Loading, AppsFooter::End},
      {"first page loading", AppsStatus::loading, false, false, false, false, AppsBody::Loading, AppsFooter::End},
      {"no apps", AppsStatus::loaded, false, false, false, false, AppsBody::Empty, AppsFooter::End},
      {"first page failed", AppsStatus::failure, false, false, false, true, AppsBody::Error, AppsFooter::Error},
      {"a page, more to come", AppsStatus::loaded, true, true, false, false, AppsBody::List, AppsFooter::More},
      {"the next page loading", AppsStatus::loaded, true, true, true, false, AppsBody::List, AppsFooter::Loading},
      {"the next page failed", AppsStatus::failure, true, true, false, true, AppsBody::List, AppsFooter::Error},
      {"the last page", AppsStatus::loaded, true, false, false, false, AppsBody::List, AppsFooter::End},
  };
  for (const AppsCase& c : apps) {
    SCOPED_TRACE(c.what);
    AppsState s;
    s.status = c.status;
    if (c.items) s.items.push_back(AppUsageItem{});
    s.hasMore = c.hasMore;
    s.isLoadingMore = c.loadingMore;
    if (c.error) s.error = QStringLiteral("Service unavailable");
    EXPECT_EQ(ActivityScreenController::appsBodyOf(s), c.body);
    EXPECT_EQ(ActivityScreenController::appsFooterOf(s), c.footer);
  }

  using Body = ScreenshotsScreenController::Body;
  using Footer = ScreenshotsScreenController::Footer;
  struct ShotsCase {
    const char* what;
    ScreenshotsStatus status;
    bool items, hasMore, loadingMore, serviceError;
    Body body;
    Footer footer;
  };
  const ShotsCase shots[] = {
      {"first page loading", ScreenshotsStatus::loading, false, false, false, false, Body::Loading, Footer::End},
      {"not reached", ScreenshotsStatus::failure, false, false, false, false, Body::Offline, Footer::End},
      {"refused by the service", ScreenshotsStatus::failure, false, false, false, true, Body::Empty, Footer::End},
      {"none today", ScreenshotsStatus::loaded, false, false, false, false, Body::Empty, Footer::End},
      {"a page, more to come", ScreenshotsStatus::loaded, true, true, false, false, Body::Grid, Footer::More},
      {"the next page loading", ScreenshotsStatus::loaded, true, true, true, false, Body::Grid, Footer::Loading},
      {"the next page not reached", ScreenshotsStatus::failure, true, true, false, false, Body::Grid, Footer::More},
  };
  for (const ShotsCase& c : shots) {
    SCOPED_TRACE(c.what);
    ScreenshotsState s;
    s.status = c.status;
    if (c.items) s.items.push_back(RemoteScreenshotEntity{});
    s.hasMore = c.hasMore;
    s.isLoadingMore = c.loadingMore;
    if (c.serviceError) s.error = QStringLiteral("Screenshots are switched off for your team.");
    EXPECT_EQ(ScreenshotsScreenController::bodyOf(s), c.body);
    EXPECT_EQ(ScreenshotsScreenController::footerOf(s), c.footer);
  }
}

}  // namespace
}  // namespace corvantix
