/*
 * Converts between tick counts and calendar fields by way of a day number counted from 1970-01-01,
 * and formats spans as text. FromParts checks its parts, turns the date into days and adds the
 * time of day; Civil splits the ticks back the same way. The date formulas count from 1970 while
 * ticks count from year 1, so both directions shift by kDaysFromYearOneToUnixEpoch.
 */
#include "runtime/time/date_time.h"

#include <fmt/format.h>

namespace rt {
namespace {

constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
// 1970-01-01 00:00:00 as ticks since 0001-01-01.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years start in March here, so that a leap day falls at the year's end; January and February
  // belong to the year before. For 2000-03-01 era is 5 and yoe, doy and doe are 0, giving 5 *
  // 146097 - 719468 = 11017.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct YearMonthDay {
  int year;
  int month;
  int day;
};

// The inverse of DaysFromCivil.
constexpr YearMonthDay CivilFromDays(std::int64_t z) {
  z += 719468;
  // Division truncates toward zero, so a negative z is lowered by 146096 first; this rounds the
  // era down and keeps doe within 0 to 146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March as 0, so 10 and 11 are January and February, which the next line
  // moves into the following calendar year.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

constexpr bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, since it indexes the table; FromParts tests the month before calling this.
constexpr int DaysInMonth(int y, int m) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

constexpr std::int64_t kDaysFromYearOneToUnixEpoch = -DaysFromCivil(1, 1, 1);

}  // namespace

std::string TimeSpan::ToString() const {
  // The magnitude as unsigned, so that the most negative span has one too.
  const std::uint64_t magnitude =
      ticks_ < 0 ? ~static_cast<std::uint64_t>(ticks_) + 1 : static_cast<std::uint64_t>(ticks_);
  // For -15,000,000 ticks the magnitude holds no days, 1 second and a fraction of 5,000,000, so
  // the text is "-00:00:01.5000000".
  const std::uint64_t days = magnitude / kTicksPerDay;
  const std::uint64_t inDay = magnitude % kTicksPerDay;
  std::string text = ticks_ < 0 ? "-" : "";
  if (days) text += fmt::format("{}.", days);
  text += fmt::format("{:02}:{:02}:{:02}", inDay / kTicksPerHour, inDay / kTicksPerMinute % 60,
                      inDay / kTicksPerSecond % 60);
  if (const std::uint64_t fraction = inDay % kTicksPerSecond) text += fmt::format(".{:07}", fraction);
  return text;
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return std::nullopt;
  const std::int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysFromYearOneToUnixEpoch;
  return DateTime(days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond +
                  millisecond * kTicksPerMillisecond);
}

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks) {
  if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
  return DateTime(ticks);
}

CivilTime DateTime::Civil() const {
  // ticks_ is never negative, because both factories reject anything before year 1, so plain
  // division and remainder split it.
  const std::int64_t days = ticks_ / kTicksPerDay;
  const std::int64_t inDay = ticks_ % kTicksPerDay;
  const YearMonthDay date = CivilFromDays(days - kDaysFromYearOneToUnixEpoch);
  CivilTime c;
  c.year = date.year;
  c.month = date.month;
  c.day = date.day;
  c.hour = static_cast<int>(inDay / kTicksPerHour);
  c.minute = static_cast<int>(inDay / kTicksPerMinute % 60);
  c.second = static_cast<int>(inDay / kTicksPerSecond % 60);
  c.fractionTicks = static_cast<int>(inDay % kTicksPerSecond);
  c.dayOfWeek = static_cast<int>((days + 1) % 7);  // 0001-01-01 was a Monday
  return c;
}

double DateTime::UnixMilliseconds() const {
  // Rounded down, also before 1970, so the millisecond is the one the fraction lies in.
  const std::int64_t sinceEpoch = ticks_ - kUnixEpochTicks;
  std::int64_t ms = sinceEpoch / kTicksPerMillisecond;
  // The division cuts toward zero: one tick before 1970 gives 0 with remainder -1, and the step
  // down makes it -1.
  if (sinceEpoch % kTicksPerMillisecond < 0) --ms;
  return static_cast<double>(ms);
}

}  // namespace rt
