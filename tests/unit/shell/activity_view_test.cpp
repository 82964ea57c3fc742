// What the Activity tab writes: durations, percentages, slot labels, bars
// and session-event labels.
#include "presentation/activity_view.h"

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

}  // namespace
}  // namespace corvantix
