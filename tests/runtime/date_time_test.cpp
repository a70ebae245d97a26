/*
 * Checks the conversions between calendar fields, tick counts, Unix milliseconds and the text of
 * time spans. The calendar cases go from parts to a DateTime and back, while input out of range
 * must give an empty result. The cases sit mostly on boundaries, where a rounding or leap year
 * mistake shows first.
 */
#include "runtime/time/date_time.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

struct CivilCase {
  int year, month, day, hour, minute, second, ms;
  int dayOfWeek;  // 0 Sunday
};

// Round trips through ticks, across leap days, century rules and the ends of the range.
TEST(DateTimeTest, CivilFieldsSurviveTheTickCount) {
  // 10 October 1582 is among the days dropped when the Gregorian calendar was introduced. Here it
  // is an ordinary Sunday, because the Gregorian rules run back to year 1.
  const CivilCase cases[] = {
      {1, 1, 1, 0, 0, 0, 0, 1},           {1582, 10, 10, 12, 0, 0, 0, 0}, {1900, 2, 28, 23, 59, 59, 999, 3},
      {1970, 1, 1, 0, 0, 0, 0, 4},        {2000, 2, 29, 6, 30, 0, 0, 2},  {2026, 12, 30, 13, 5, 7, 250, 3},
      {9999, 12, 31, 23, 59, 59, 999, 5},
  };
  for (const CivilCase& c : cases) {
    const auto dt = DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms);
    ASSERT_TRUE(dt) << c.year << "-" << c.month << "-" << c.day;
    const CivilTime t = dt->Civil();
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.second);
    EXPECT_EQ(t.fractionTicks, c.ms * kTicksPerMillisecond);
    EXPECT_EQ(t.dayOfWeek, c.dayOfWeek) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DateTimeTest, PartsOutOfRangeGiveNothing) {
  // Years 0 and 10000 lie one step outside the range whose two ends are round-tripped above.
  EXPECT_FALSE(DateTime::FromParts(0, 1, 1));
  EXPECT_FALSE(DateTime::FromParts(10000, 1, 1));
  EXPECT_FALSE(DateTime::FromParts(2026, 13, 1));
  EXPECT_FALSE(DateTime::FromParts(2026, 2, 29));  // not a leap year
  EXPECT_FALSE(DateTime::FromParts(1900, 2, 29));  // centuries are not, unless divisible by 400
  EXPECT_TRUE(DateTime::FromParts(2000, 2, 29));
  EXPECT_FALSE(DateTime::FromParts(2026, 1, 1, 24));
  EXPECT_FALSE(DateTime::FromParts(2026, 1, 1, 0, 0, 0, 1000));
  EXPECT_FALSE(DateTime::FromTicks(-1));
}

TEST(DateTimeTest, UnixMillisecondsRoundDownBeforeTheEpoch) {
  EXPECT_EQ(DateTime::FromParts(1970, 1, 1)->UnixMilliseconds(), 0.0);
  EXPECT_EQ(DateTime::FromParts(1970, 1, 2)->UnixMilliseconds(), 86'400'000.0);
  // One tick is far less than a millisecond: rounding towards zero would give 0 here, rounding
  // down gives -1.
  const auto justBefore = DateTime::FromTicks(DateTime::FromParts(1970, 1, 1)->ticks() - 1);
  EXPECT_EQ(justBefore->UnixMilliseconds(), -1.0);
}

TEST(TimeSpanTest, TextShowsDaysAndFractionOnlyWhenPresent) {
  // The sign is written once, in front of the whole text, and a fraction has seven digits, one per
  // tick place. INT64_MIN has no positive counterpart in 64 signed bits, so its text cannot come
  // from simply negating the count.
  const struct {
    TimeSpan span;
    const char* text;
  } cases[] = {
      {TimeSpan(), "00:00:00"},
      {TimeSpan::FromParts(0, 1, 2, 3), "01:02:03"},
      {TimeSpan::FromParts(2, 3, 4, 5), "2.03:04:05"},
      {TimeSpan::FromParts(0, 0, 0, 1, 500), "00:00:01.5000000"},
      {TimeSpan(-TimeSpan::FromParts(1, 0, 0, 30).ticks()), "-1.00:00:30"},
      {TimeSpan(1), "00:00:00.0000001"},
      {TimeSpan(INT64_MIN), "-10675199.02:48:05.4775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.span.ToString(), c.text);
}

}  // namespace
}  // namespace rt
