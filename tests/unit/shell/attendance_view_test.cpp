// The attendance screen's figures: layout metrics, rings and the reason
// dialog's form.
#include "presentation/attendance_view.h"
#include "presentation/attendance_dialogs.h"
#include "presentation/blocs/attendance_bloc.h"
#include "presentation/blocs/timer_bloc.h"
#include "presentation/floating_tracker_view.h"
#include "presentation/idle_prompt_view.h"

#include <gtest/gtest.h>

namespace corvantix {
namespace {

TEST(AttendanceLayoutMetricsTest, FollowTheBoxAndStopAtTheEndsOfTheirRanges) {
  struct Case {
    const char* what;
    double width, height;
    AttendanceLayoutMetrics expected;
  };
  const std::vector<Case> cases = {
      // Every value at the low end of its range.
      {"tiny", 100, 80, {8, 12, 68, 15, 10, 13, 7, 10, 12}},
      // 1000 × 400: gap 18, body 13, ring min(300, 148) = 132, time 21.12,
      // label 11.22, button 15, padding 7 (4.8 clamped), card 28, radius 14.
      {"wide", 1000, 400, {18, 13, 132, 21.12, 11.22, 15, 7, 28, 14}},
      // An unbounded height is half the width: 600 → 300.
      {"unbounded", 600, 0, {13.5, 12, 111, 17.76, 10, 13, 7, 16.8, 12}},
      {"huge", 5000, 5000, {18, 18, 132, 21.12, 11.22, 17, 11, 28, 24}},
  };
  for (const auto& c : cases) {
    const AttendanceLayoutMetrics m = AttendanceLayoutMetrics::of(c.width, c.height);
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(m.itemGap, c.expected.itemGap);
    EXPECT_DOUBLE_EQ(m.bodyFontSize, c.expected.bodyFontSize);
    EXPECT_DOUBLE_EQ(m.progressSize, c.expected.progressSize);
    EXPECT_NEAR(m.timeFontSize, c.expected.timeFontSize, 1e-9);
    EXPECT_NEAR(m.labelFontSize, c.expected.labelFontSize, 1e-9);
    EXPECT_DOUBLE_EQ(m.buttonFontSize, c.expected.buttonFontSize);
    EXPECT_DOUBLE_EQ(m.buttonVerticalPadding, c.expected.buttonVerticalPadding);
    EXPECT_NEAR(m.cardPaddingH, c.expected.cardPaddingH, 1e-9);
    EXPECT_DOUBLE_EQ(m.cardRadius, c.expected.cardRadius);
  }
}

// The chip's words and tone, and which rings and actions are live, for each
// status of the day.
TEST(AttendanceStatusLookTest, EachStatusHasItsWordsToneAndLiveParts) {
  using Tone = AttendanceScreenController::StatusTone;
  struct Case {
    std::optional<AttendanceStatus> status;
    AttendanceStatusLook look;
  };
  const Case cases[] = {
      {std::nullopt, {"Not started", Tone::Idle, false, false, false}},
      {AttendanceStatus::idle, {"Not started", Tone::Idle, false, false, false}},
      {AttendanceStatus::working, {"Clocked in", Tone::Working, true, false, false}},
      {AttendanceStatus::inBreak, {"On break", Tone::Break, false, true, false}},
      {AttendanceStatus::clockedOut, {"Complete", Tone::Done, false, false, true}},
  };
  for (const Case& c : cases) {
    const AttendanceStatusLook look = attendanceStatusLook(c.status);
    EXPECT_EQ(look, c.look) << look.text.toStdString();
  }
}

TEST(AttendanceRingFiguresTest, FillOvertimeAndTexts) {
  struct Case {
    const char* what;
    qint64 elapsed;
    std::optional<qint64> target;
    int fallbackHours;
    double fill, overtime;
    const char* elapsedText;
    const char* targetText;
  };
  const std::vector<Case> cases = {
      {"nothing yet", 0, 8 * 3600, 8, 0, 0, "00:00:00", "of 8:00"},
      {"half the day", 4 * 3600 + 5 * 60 + 3, 8 * 3600, 8, 245.0 / 480, 0, "04:05:03", "of 8:00"},
      {"twelve hours of eight", 12 * 3600, 8 * 3600, 8, 1, 0.5, "12:00:00", "of 8:00"},
      {"sixteen and beyond", 30 * 3600 + 59, 8 * 3600, 8, 1, 1, "30:00:59", "of 8:00"},
      {"under a minute of target falls back", 30 * 60, 59, 1, 0.5, 0, "00:30:00", ""},
      {"no target", 90 * 60, std::nullopt, 1, 1, 0.5, "01:30:00", ""},
      {"odd target", 45 * 60, 7 * 3600 + 30 * 60, 8, 45.0 / 450, 0, "00:45:00", "of 7:30"},
      {"seconds do not count toward the fill", 59, 3600, 1, 0, 0, "00:00:59", "of 1:00"},
  };
  for (const auto& c : cases) {
    const AttendanceRingFigures f = AttendanceRingFigures::of(c.elapsed, c.target, c.fallbackHours);
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(f.fill, c.fill);
    EXPECT_DOUBLE_EQ(f.overtime, c.overtime);
    EXPECT_EQ(f.elapsedText, c.elapsedText);
    EXPECT_EQ(f.targetText, c.targetText);
  }
}

TEST(ClockOutReasonFormTest, ConfirmChecksTheInputAndSendsTextAndTime) {
  using Outcome = ClockOutReasonForm::Outcome;
  ClockOutReasonForm form;
  EXPECT_EQ(ClockOutReasonForm::reasons(),
            (QStringList{"Forget to Clock out", "Working overtime", "Approved early leave", "Manager request",
                         "Technical issue", "Medical / sick", "Emergency", "Other"}));
  EXPECT_EQ(form.outcome(), (Outcome{"Select time", {}, std::nullopt})) << "the preselected reason needs a time";
  form.pickTime(0, 5);
  EXPECT_EQ(form.timeText(), "12:05 AM");
  EXPECT_EQ(form.outcome(), (Outcome{{}, "Forget to Clock out", "00:05"}));

  form.select(7);
  EXPECT_EQ(form.outcome(), (Outcome{"Enter reason", {}, std::nullopt}));
  form.setOtherText("   ");
  EXPECT_EQ(form.outcome(), (Outcome{"Enter reason", {}, std::nullopt}));
  const QString longText = QString(10000, QLatin1Char('x')) + QStringLiteral(" 🙂");
  form.setOtherText(QStringLiteral("  ") + longText + QStringLiteral("\n"));
  EXPECT_EQ(form.outcome(), (Outcome{{}, longText, std::nullopt})) << "trimmed, otherwise intact";

  // A time chosen earlier is dropped when another reason is confirmed, and
  // kept for a switch back.
  form.select(1);
  EXPECT_EQ(form.outcome(), (Outcome{{}, "Working overtime", std::nullopt}));
  form.select(0);
  EXPECT_EQ(form.outcome(), (Outcome{{}, "Forget to Clock out", "00:05"}));
  form.select(99);
  EXPECT_EQ(form.selected(), 0) << "no such reason";
}

TEST(ClockOutReasonFormTest, TwelveAndTwentyFourHourTexts) {
  const std::vector<std::tuple<int, int, const char*, const char*>> cases = {
      {0, 5, "12:05 AM", "00:05"},  {9, 5, "9:05 AM", "09:05"},    {11, 59, "11:59 AM", "11:59"},
      {12, 0, "12:00 PM", "12:00"}, {12, 30, "12:30 PM", "12:30"}, {23, 1, "11:01 PM", "23:01"},
  };
  for (const auto& [hour, minute, twelve, twentyFour] : cases) {
    EXPECT_EQ(ClockOutReasonForm::format12h(QTime(hour, minute)), twelve);
    EXPECT_EQ(ClockOutReasonForm::format24h(QTime(hour, minute)), twentyFour);
  }
}

// Each dialog the state asks for, as its view is opened: its route, words
// and icon, and for a picker its rows' labels (the title before the name).
TEST(AttendanceDialogTest, EachDialogOpensItsViewWithItsWords) {
  AttendanceState s;
  s.sites = {{7, QStringLiteral("office-1"), QStringLiteral("Head office")},
             {std::nullopt, std::nullopt, std::nullopt}};
  s.professions = {{3, QStringLiteral("Driver"), std::nullopt}};
  struct Case {
    AttendanceDialogType dialog;
    const char* route;
    QVariantMap properties;
  };
  const Case cases[] = {
      {AttendanceDialogType::clockOutConfirm,
       "attendanceConfirm",
       {{"heading", "Clock out"},
        {"question", "Are you sure you want to clock out?"},
        {"acceptText", "Clock out"},
        {"icon", "logout"},
        {"destructive", true}}},
      {AttendanceDialogType::jobNotQualified,
       "attendanceConfirm",
       {{"heading", "Clock in"},
        {"question", "You may not be qualified for this job. Do you want to proceed?"},
        {"acceptText", "Proceed"},
        {"icon", "warning_amber"},
        {"destructive", false}}},
      {AttendanceDialogType::clockOutReason, "clockOutReason", {}},
      {AttendanceDialogType::selectSite,
       "attendancePicker",
       {{"heading", "Select site"}, {"icon", "place"}, {"labels", QStringList{"Head office", ""}}}},
      {AttendanceDialogType::selectProfession,
       "attendancePicker",
       {{"heading", "Select profession"}, {"icon", "badge"}, {"labels", QStringList{"Driver"}}}},
  };
  for (const Case& c : cases) {
    s.dialog = c.dialog;
    const std::optional<AttendanceDialogView> view = attendanceDialogView(s);
    ASSERT_TRUE(view.has_value());
    SCOPED_TRACE(c.route);
    EXPECT_EQ(view->route, c.route);
    EXPECT_EQ(view->properties, c.properties);
  }
  s.dialog = AttendanceDialogType::none;
  EXPECT_FALSE(attendanceDialogView(s).has_value());
}

// How each dialog closed, and what the attendance state hears of it: a
// dialog closed from outside, or a row without an id, tells it nothing.
TEST(AttendanceDialogTest, EachAnswerSendsItsEventOrNothing) {
  using Type = AttendanceDialogType;
  using Outcome = ClockOutReasonForm::Outcome;
  AttendanceState s;
  s.sites = {{7, QStringLiteral("Head office"), std::nullopt}, {std::nullopt, QStringLiteral("Nowhere"), std::nullopt}};
  s.professions = {{3, QStringLiteral("Driver"), std::nullopt}};
  const Outcome overtime{{}, QStringLiteral("Working overtime"), std::nullopt};
  const Outcome forgotten{{}, QStringLiteral("Forget to Clock out"), QStringLiteral("00:05")};
  const Outcome noTime{QStringLiteral("Select time"), {}, std::nullopt};
  const QVariant closed;
  struct Case {
    const char* what;
    Type dialog;
    QVariant answer;
    bool unscheduled;
    Outcome reason;
    AttendanceDialogEvent expected;
  };
  const Case cases[] = {
      {"confirm closed from outside", Type::clockOutConfirm, closed, false, {}, std::monostate{}},
      {"confirm cancelled", Type::clockOutConfirm, false, false, {}, AttendanceDialogDismissed{}},
      {"confirm accepted", Type::clockOutConfirm, true, false, {}, AttendanceClockOutConfirmed{}},
      {"confirm answered a number", Type::clockOutConfirm, 1, false, {}, std::monostate{}},
      {"job proceeds, unscheduled", Type::jobNotQualified, true, true, {}, AttendanceJobConfirmProceed{true}},
      {"job proceeds", Type::jobNotQualified, true, false, {}, AttendanceJobConfirmProceed{false}},
      {"job cancelled", Type::jobNotQualified, false, true, {}, AttendanceJobConfirmCancelled{}},
      {"job closed from outside", Type::jobNotQualified, closed, true, {}, std::monostate{}},
      {"reason confirmed", Type::clockOutReason, true, false, overtime,
       AttendanceClockOutConfirmed{QStringLiteral("Working overtime"), std::nullopt}},
      {"reason with its time", Type::clockOutReason, true, false, forgotten,
       AttendanceClockOutConfirmed{QStringLiteral("Forget to Clock out"), QStringLiteral("00:05")}},
      {"reason confirmed with an error", Type::clockOutReason, true, false, noTime, std::monostate{}},
      {"reason cancelled", Type::clockOutReason, false, false, overtime, AttendanceDialogDismissed{}},
      {"reason closed from outside", Type::clockOutReason, closed, false, overtime, std::monostate{}},
      {"site row", Type::selectSite, 0, false, {}, AttendanceSiteSelected{7}},
      {"site row without an id", Type::selectSite, 1, false, {}, std::monostate{}},
      {"site row past the end", Type::selectSite, 2, false, {}, std::monostate{}},
      {"site row before the start", Type::selectSite, -1, false, {}, std::monostate{}},
      {"site picker's cross", Type::selectSite, false, false, {}, AttendanceDialogDismissed{}},
      {"site picker answered true", Type::selectSite, true, false, {}, std::monostate{}},
      {"site picker closed from outside", Type::selectSite, closed, false, {}, std::monostate{}},
      {"profession row", Type::selectProfession, 0, false, {}, AttendanceProfessionSelected{3}},
      {"profession picker's cross", Type::selectProfession, false, false, {}, AttendanceDialogDismissed{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.dialog = c.dialog;
    const std::optional<AttendanceDialogView> view = attendanceDialogView(s);
    ASSERT_TRUE(view.has_value());
    EXPECT_TRUE(attendanceDialogEvent(c.dialog, c.answer, *view, c.unscheduled, c.reason) == c.expected)
        << "got event #" << attendanceDialogEvent(c.dialog, c.answer, *view, c.unscheduled, c.reason).index();
  }
}

TEST(IdlePromptTextTest, SystemIdleTimeAsAnActivityDuration) {
  const std::vector<std::pair<qint64, const char*>> cases = {
      {0, "0s"},   {-3, "0s"},   {45, "45s"},        {60, "1m"},      {125, "2m 5s"},
      {300, "5m"}, {3600, "1h"}, {3725, "1h 2m 5s"}, {3605, "1h 5s"}, {7260, "2h 1m"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(activityDurationText(std::chrono::seconds(seconds)), text) << seconds;
  }
}

}  // namespace
}  // namespace corvantix

namespace corvantix {
namespace {

TEST(FloatingTrackerFiguresTest, TheStripFollowsTheAttendanceStatusAndTheTimerWithoutOne) {
  TimerState timer;
  timer.chronometerText = QStringLiteral("00:12:05");
  timer.taskTitleText = QStringLiteral("Design review");
  struct Case {
    std::optional<AttendanceStatus> status;
    bool clockInLoading;
    bool idlePrompt;
    const char* time;
    const char* label;
    bool running, paused, canToggle, busy;
  };
  const std::vector<Case> cases = {
      {AttendanceStatus::working, false, false, "01:02:03", "Working", true, false, true, false},
      {AttendanceStatus::inBreak, false, false, "01:02:03", "On break", false, true, true, false},
      {AttendanceStatus::idle, false, false, "00:12:05", "Clock in", false, false, true, false},
      {AttendanceStatus::clockedOut, false, false, "00:12:05", "Clock in", false, false, true, false},
      {AttendanceStatus::clockedOut, true, false, "00:12:05", "Clock in", false, false, false, true},
      {AttendanceStatus::working, false, true, "01:02:03", "Working", true, false, false, false},
      // No attendance record: the timer's own figures.
      {std::nullopt, false, false, "00:12:05", "Design review", false, false, false, false},
  };
  for (const Case& c : cases) {
    AttendanceState attendance;
    if (c.status) {
      AttendanceRecord record;
      record.status = *c.status;
      attendance.model = AttendanceHomeModel{};
      attendance.model->attendance = record;
    }
    attendance.workTime = std::chrono::seconds(3723);
    attendance.isClockInLoading = c.clockInLoading;
    timer.showIdleDialog = c.idlePrompt;
    const FloatingTrackerFigures f = floatingTrackerFigures(attendance, timer);
    const std::string row = std::string(c.label) + (c.clockInLoading ? " loading" : "") + (c.idlePrompt ? " idle" : "");
    EXPECT_EQ(f.chronometerText, c.time) << row;
    EXPECT_EQ(f.statusLabel, c.label) << row;
    EXPECT_EQ(f.running, c.running) << row;
    EXPECT_EQ(f.paused, c.paused) << row;
    EXPECT_EQ(f.canToggle, c.canToggle) << row;
    EXPECT_EQ(f.busy, c.busy) << row;
  }

  // A paused tracking session without attendance data.
  TimerState paused;
  paused.session = TrackingSession{};
  paused.session->status = SessionStatus::paused;
  const FloatingTrackerFigures f = floatingTrackerFigures(AttendanceState{}, paused);
  EXPECT_TRUE(f.paused);
  EXPECT_FALSE(f.running);
}

}  // namespace
}  // namespace corvantix
