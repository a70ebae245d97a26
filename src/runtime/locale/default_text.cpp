/*
 * Turns a value into text when no format string is given, and supplies the plain integer and
 * shortest float texts that number formatting also uses. DefaultText picks the routine by kind and
 * hands the numeric ones the current locale's data. A finite, nonzero float is first cut into
 * digits and a decimal exponent, whose size then decides between fixed and scientific layout. The
 * number's sign, the point, NaN and infinity follow the locale; the exponent's sign does not.
 */
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstring>

#include "runtime/locale/format.h"
#include "runtime/locale/icu_locale_data.h"
#include "runtime/locale/number_text.h"

namespace rt {
namespace {

// The shortest round-trip digits of a number and its decimal exponent: 1234.5 is ("12345", 3).
struct Shortest {
  std::string digits;
  int exponent = 0;
};

Shortest ShortestOf(double magnitude, bool isFloat) {
  char buffer[64];
  // Narrowing back to float matters: 0.1f widened to double would otherwise yield the digits of
  // 0.10000000149011612 instead of a single 1.
  const auto result = isFloat ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(magnitude),
                                              std::chars_format::scientific)
                              : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  Shortest s;
  for (const char c : text.substr(0, e))
    if (c != '.') s.digits += c;
  // from_chars rejects a leading plus, so it is stepped over; a minus is left for it to read.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), s.exponent);
  return s;
}

std::string FixedText(const Shortest& s, const std::string& point) {
  const int digits = static_cast<int>(s.digits.size());
  // 0.00123 is 123 with exponent -3, so two zeros go between the point and the digits.
  if (s.exponent < 0) return "0" + point + std::string(static_cast<std::size_t>(-s.exponent - 1), '0') + s.digits;
  // 1200 is 12 with exponent 3: two zeros fill it up and no point is written.
  if (s.exponent + 1 >= digits) return s.digits + std::string(static_cast<std::size_t>(s.exponent + 1 - digits), '0');
  return s.digits.substr(0, static_cast<std::size_t>(s.exponent + 1)) + point +
         s.digits.substr(static_cast<std::size_t>(s.exponent + 1));
}

std::string ScientificText(const Shortest& s, const std::string& point) {
  std::string text = s.digits.substr(0, 1);
  if (s.digits.size() > 1) text += point + s.digits.substr(1);
  return text + fmt::format("E{}{:02}", s.exponent < 0 ? '-' : '+', std::abs(s.exponent));
}

}  // namespace

std::string IntegerText(std::int64_t value, const std::string& minusSign) {
  std::string digits = std::to_string(value);
  // Swapping the sign in the text avoids negating the value, which would overflow for the smallest
  // 64-bit integer.
  if (value < 0) digits.replace(0, 1, minusSign);
  return digits;
}

std::string FloatText(double value, bool isFloat, const icu_support::LocaleData& data) {
  if (std::isnan(value)) return data.nanSymbol;
  // signbit also sees the sign of negative zero, which therefore shows as a minus and 0.
  const std::string sign = std::signbit(value) ? data.minusSign : "";
  if (std::isinf(value)) return sign + data.infinitySymbol;
  if (value == 0.0) return sign + "0";
  const Shortest s = ShortestOf(std::fabs(value), isFloat);
  // 1e15 becomes 1E+15 while 1e14 is written out; 0.0001 stays fixed while 0.00001 becomes 1E-05.
  const bool scientific = s.exponent >= 15 || s.exponent < -4;
  return sign + (scientific ? ScientificText(s, data.decimalSeparator) : FixedText(s, data.decimalSeparator));
}

std::string DefaultText(const Value& value) {
  switch (value.kind()) {
    case ValueKind::None:
      return "";
    case ValueKind::Bool:
      return *value.As<bool>() ? "True" : "False";
    case ValueKind::Int32:
      return IntegerText(*value.As<std::int32_t>(), icu_support::CurrentData().minusSign);
    case ValueKind::Int64:
      return IntegerText(*value.As<std::int64_t>(), icu_support::CurrentData().minusSign);
    case ValueKind::Float:
      return FloatText(*value.As<float>(), true, icu_support::CurrentData());
    case ValueKind::Double:
      return FloatText(*value.As<double>(), false, icu_support::CurrentData());
    case ValueKind::DateTime:
      return FormatDateTime(*value.As<DateTime>(), "G");
    case ValueKind::TimeSpan:
      return value.As<TimeSpan>()->ToString();
    case ValueKind::Guid:
      return value.As<Guid>()->ToString();
    case ValueKind::Text:
      return *value.As<std::string>();
  }
  return "";
}

}  // namespace rt
