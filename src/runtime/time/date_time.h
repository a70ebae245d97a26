// Calendar values: a wall-clock date and time, and a span of time.
//
// Both count ticks of 100 nanoseconds. A DateTime counts them from midnight at the start of 1 January of
// year 1 in the proleptic Gregorian calendar and carries no time zone: it is what a clock on the wall
// shows, so formatting it never shifts it. Years run from 1 to 9999.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace rt {

inline constexpr std::int64_t kTicksPerMillisecond = 10'000;
inline constexpr std::int64_t kTicksPerSecond = 1'000 * kTicksPerMillisecond;
inline constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

class TimeSpan {
 public:
  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
  static constexpr TimeSpan FromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
                                      std::int64_t milliseconds = 0) {
    return TimeSpan(days * kTicksPerDay + hours * kTicksPerHour + minutes * kTicksPerMinute +
                    seconds * kTicksPerSecond + milliseconds * kTicksPerMillisecond);
  }

  constexpr std::int64_t ticks() const { return ticks_; }
  auto operator<=>(const TimeSpan&) const = default;

  // "[-][d.]hh:mm:ss[.fffffff]": the days only when there are any, the fraction only when it is not zero.
  // The same in every locale.
  std::string ToString() const;

 private:
  std::int64_t ticks_ = 0;
};

struct CivilTime {
  int year = 1, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int fractionTicks = 0;  // 0 .. 9,999,999 within the second
  int dayOfWeek = 1;      // 0 Sunday .. 6 Saturday
};

class DateTime {
 public:
  constexpr DateTime() = default;  // 0001-01-01 00:00:00
  // Nothing when a part is out of its range (month 13, 30 February, hour 24, year 0 or 10000).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                           int millisecond = 0);
  // Nothing outside years 1 to 9999.
  static std::optional<DateTime> FromTicks(std::int64_t ticks);

  constexpr std::int64_t ticks() const { return ticks_; }
  CivilTime Civil() const;
  // Milliseconds since 1970-01-01 00:00:00, the same wall-clock reading taken as UTC.
  double UnixMilliseconds() const;

  auto operator<=>(const DateTime&) const = default;

 private:
  constexpr explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
  std::int64_t ticks_ = 0;
};

}  // namespace rt
