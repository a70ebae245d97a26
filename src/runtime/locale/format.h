// Numbers and date-times as text under the current locale (see locale.h), from format strings in the
// dialect the README describes ("N2", "0.00", "#,##0", "yyyy-MM-dd HH:mm", "D", ...), and the default text
// of every kind of value.
//
//   rt::FormatNumber(1234.5, "N2")   // "1,234.50" under en_US, "1.234,50" under de_DE
//   rt::DefaultText(rt::Value(true)) // "True"
//
// A format string that the dialect does not accept, or one that asks an integer-only form of a float
// ("D", "X"), raises FormatError.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/text/value.h"
#include "runtime/time/date_time.h"

namespace rt {

struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string FormatNumber(std::int32_t value, std::string_view format);
std::string FormatNumber(std::int64_t value, std::string_view format);
std::string FormatNumber(float value, std::string_view format);
std::string FormatNumber(double value, std::string_view format);
std::string FormatDateTime(DateTime value, std::string_view format);

// The text a value shows when nothing says how: integers in plain decimal digits, floats in their
// shortest form that reads back the same ("0.1", "1E+20"), "True" or "False", a date-time in the
// locale's short date and long time, a time span as "[-][d.]hh:mm:ss[.fffffff]", a Guid in its
// 36-character form, a text as itself, and nothing as the empty text.
std::string DefaultText(const Value& value);

}  // namespace rt
