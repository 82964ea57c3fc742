#include "core/errors/exceptions.h"
#include "core/time/attendance_date_helper.h"
#include "core/util/bounded_json.h"
#include "core/validation/auth_validators.h"
#include "data/datasources/remote/api_request.h"
#include "data/models/attendance_home_json.h"
#include "data/models/desktop_tracking_json.h"
#include "data/models/logged_in_user.h"
#include "data/models/time_tracking_id_parser.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvantix {
namespace {

using nlohmann::ordered_json;
using std::chrono::minutes;
using std::chrono::seconds;

const QDate kToday(2026, 3, 2);

TEST(TimeTrackingIdParserTest, KnownKeysThenNestedObjects) {
  const std::vector<std::pair<const char*, std::optional<qint64>>> cases = {
      {R"({"attendance": {"id": "812"}})", 812},
      {R"({"id": 0, "time_log": {"timeLogId": 5}})", 5},
      {"99", 99},
      {R"("77")", 77},
      {R"({"tracking_id": "x", "attendanceId": 12})", 12},
      {R"({"id": -3})", std::nullopt},
      {R"({"time_tracking_id": 4, "id": 9})", 4},
      {R"({"other": {"id": 5}})", std::nullopt},
      {"null", std::nullopt},
      {R"("abc")", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(TimeTrackingIdParser::parse(ordered_json::parse(text)), expected) << text;
  }
}

TEST(AttendanceHomeModelTest, ReadsTheServersDayTolerantly) {
  const auto home = attendanceHomeFrom(ordered_json::parse(R"({
      "user": {"name": "  Maria  de la Cruz ", "unScheduledShift": true, "is_location_required": false},
      "attendance": {"status": 3, "clock_in": "08:30", "break_in": "10:00", "current_time": "10:25:30",
                     "worked_minutes": "90.5", "break_minutes": 40, "default_work_time": 480,
                     "default_break_time": "30.5", "start_shift_time": "09:00", "end_shift_time": "17:00",
                     "time_tracking_id": "44"}})"),
                                       kToday);
  ASSERT_TRUE(home.user && home.attendance);
  EXPECT_EQ(home.user->displayFirstName(), "Maria");
  EXPECT_EQ(home.user->unScheduledShift, true);
  const AttendanceRecord& r = *home.attendance;
  EXPECT_EQ(r.status, AttendanceStatus::inBreak);
  EXPECT_EQ(r.clockIn, QDateTime(kToday, QTime(8, 30)));
  EXPECT_EQ(r.currentTime, QDateTime(kToday, QTime(10, 25, 30)));
  EXPECT_DOUBLE_EQ(r.workedMinutes, 90.5);
  EXPECT_EQ(r.timeTrackingId, 44);
  EXPECT_EQ(r.scheduledShiftLabel(), QStringLiteral("09:00 AM – 05:00 PM"));
  EXPECT_EQ(r.defaultWorkDuration(), seconds(480 * 60));
  EXPECT_EQ(r.defaultBreakDuration(), seconds(30 * 60 + 30));

  const BreakSplit split = AttendanceBreakDurations::split(QDateTime(kToday, QTime(10, 0)),
                                                           QDateTime(kToday, QTime(10, 25)), true, minutes(40));
  EXPECT_EQ(split, (BreakSplit{minutes(15), minutes(25)}));
  EXPECT_EQ(AttendanceBreakDurations::split(std::nullopt, std::nullopt, false, minutes(10)),
            (BreakSplit{minutes(10), seconds(0)}));
  EXPECT_EQ(AttendanceBreakDurations::split(QDateTime(kToday, QTime(10, 0)), QDateTime(kToday, QTime(10, 50)), true,
                                            minutes(40)),
            (BreakSplit{seconds(0), minutes(50)}))
      << "never negative";
}

TEST(AttendanceHomeModelTest, StatusCodesAndBadShapes) {
  const std::vector<std::pair<const char*, AttendanceStatus>> statuses = {
      {R"({"status": 1})", AttendanceStatus::working},
      {R"({"status": 2})", AttendanceStatus::clockedOut},
      {R"({"status": 3})", AttendanceStatus::inBreak},
      {R"({"status": 7})", AttendanceStatus::idle},
      {R"({})", AttendanceStatus::idle},
  };
  for (const auto& [text, status] : statuses) {
    EXPECT_EQ(attendanceRecordFrom(ordered_json::parse(text), kToday).status, status) << text;
  }
  EXPECT_THROW(attendanceRecordFrom(ordered_json::parse(R"({"status": "1"})"), kToday), AttendanceApiException);
  EXPECT_THROW(attendanceRecordFrom(ordered_json::parse(R"({"clock_in": "half past nine"})"), kToday),
               AttendanceApiException);
  EXPECT_EQ(minutesToDuration(0.0), std::nullopt);
  EXPECT_EQ(minutesToDuration(-5.0), std::nullopt);
}

TEST(LoggedInUserTest, ReadsFallbacksAndWritesWithoutTheToken) {
  const auto user = LoggedInUser::fromJsonText(
      R"({"id": "17", "firstName": "Ana", "email": "ana@example.org", "imageUrl": "a.png", "isManager": true,
          "token": "secret"})");
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(user->id, 17);
  EXPECT_EQ(user->firstName, QStringLiteral("Ana"));
  EXPECT_EQ(user->image, QStringLiteral("a.png"));
  EXPECT_EQ(user->token, QStringLiteral("secret"));
  EXPECT_EQ(user->displayName(), "Ana");
  const std::string stored = user->toJson().dump();
  EXPECT_EQ(stored.find("secret"), std::string::npos) << "the token never goes to the preferences";
  EXPECT_EQ(stored.rfind(R"({"id":17,"first_name":"Ana","last_name":null,"email":"ana@example.org")", 0), 0u);

  EXPECT_EQ(LoggedInUser::fromJsonText("{}")->displayName(), "Employee");
  EXPECT_FALSE(LoggedInUser::fromJsonText("[1,2]").has_value());
  EXPECT_FALSE(LoggedInUser::fromJsonText("not json").has_value());
  EXPECT_FALSE(LoggedInUser::fromJsonText(R"({"id": "x"})")->id.has_value());
}

// Numbers a record should not hold but may: an id is a 64-bit integer or none.
TEST(LoggedInUserTest, AnIdOutOfRangeIsNoId) {
  const struct {
    const char* id;
    std::optional<qint64> read;
  } cases[] = {{"12.9", 12},
               {"-3.5", -3},
               {"6.6e120", std::nullopt},
               {"-1e19", std::nullopt},
               {"9223372036854775807", 9223372036854775807LL},
               {"18446744073709551615", std::nullopt}};
  for (const auto& c : cases) {
    const auto user = LoggedInUser::fromJsonText(QStringLiteral(R"({"id": %1})").arg(QLatin1String(c.id)));
    ASSERT_TRUE(user.has_value()) << c.id;
    EXPECT_EQ(user->id, c.read) << c.id;
  }
}

TEST(AuthValidatorsTest, PasswordRulesCodesAndTexts) {
  using R = PasswordRule;
  EXPECT_EQ(AuthValidators::unmetPasswordRules("Abcdefg1"), std::vector<R>{R::special});
  EXPECT_EQ(AuthValidators::unmetPasswordRules("abc"),
            (std::vector<R>{R::minLength, R::uppercase, R::digit, R::special}));
  EXPECT_TRUE(AuthValidators::isStrongPassword("Abcdefg1~"));
  EXPECT_EQ(AuthValidators::message(R::digit), "contain at least one numeric character (0-9).");
  for (const char* code : {"12345", "1234567", "12a456", " 123456"})
    EXPECT_FALSE(AuthValidators::isValidOtp(code)) << code;
  EXPECT_TRUE(AuthValidators::isValidOtp("042135"));
  EXPECT_TRUE(AuthValidators::isBlank(QStringLiteral(" \t")));
  EXPECT_TRUE(AuthValidators::isBlank(std::nullopt));
  EXPECT_FALSE(AuthValidators::passwordsMatch("a", "A"));
  EXPECT_EQ(ForgotPasswordStrings::verifySubtitle("a@b.c"), "Please enter a 6-digit code sent to a@b.c");
  EXPECT_EQ(ForgotPasswordStrings::resendIn(42), "Resend the code in 42s");
  EXPECT_EQ(AttendanceDateHelper::formatClock(QDateTime(kToday, QTime(13, 5))), "01:05 PM");
}

}  // namespace
}  // namespace corvantix

namespace corvantix {
namespace {

// An answer nested `levels` deep under "data".
QByteArray nested(int levels) {
  return "{\"message\": \"ok\", \"data\": " + QByteArray(levels, '[') + QByteArray(levels, ']') + "}";
}

TEST(MinutesToDurationTest, HugeAndOddMinuteCountsStayInRange) {
  const struct {
    std::optional<double> minutes;
    std::optional<qint64> seconds;
  } cases[] = {{90.5, 5430},
               {0.0, std::nullopt},
               {-3.0, std::nullopt},
               {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
               {1e300, 60'000'000'000},
               {std::numeric_limits<double>::infinity(), 60'000'000'000},
               {std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    const auto duration = minutesToDuration(c.minutes);
    EXPECT_EQ(duration ? std::optional<qint64>(duration->count()) : std::nullopt, c.seconds)
        << (c.minutes ? *c.minutes : -1.0);
  }
}

TEST(DesktopTrackingModelsTest, CountsAboveTheSignedRangeNeverReadAsNegative) {
  const auto summary = activitySummaryFrom(nlohmann::ordered_json::parse(
      R"({"keyboard_events": 18446744073709551615, "mouse_events": 9223372036854775808, "active_seconds": 42})"));
  EXPECT_EQ(summary.keyboardEvents, std::numeric_limits<qint64>::max());
  EXPECT_EQ(summary.mouseEvents, std::numeric_limits<qint64>::max());
  EXPECT_EQ(summary.activeSeconds, 42);
}

TEST(BoundedJsonTest, AnswersNestedBeyondTheLimitAreUnreadableNotACrash) {
  const struct {
    int levels;
    bool readable;
  } cases[] = {{1, true}, {kMaxJsonDepth - 1, true}, {kMaxJsonDepth, false}, {100'000, false}};
  for (const auto& c : cases) {
    const auto answer = answerObject(nested(c.levels));
    EXPECT_EQ(answer.has_value(), c.readable) << c.levels;
    if (answer) EXPECT_EQ(serverMessage(*answer), QStringLiteral("ok"));
  }
  // The stored login record goes through the same reader.
  const QString deepUser =
      QStringLiteral("{\"id\": 7, \"extra\": ") + QString(100'000, '[') + QString(100'000, ']') + "}";
  EXPECT_FALSE(LoggedInUser::fromJsonText(deepUser).has_value());
  EXPECT_TRUE(LoggedInUser::fromJsonText(R"({"id": 7, "extra": [[[]]]})").has_value());
}

}  // namespace
}  // namespace corvantix
