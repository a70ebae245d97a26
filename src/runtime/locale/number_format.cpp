// Number format strings, mapped onto ICU's number formatters (the README lists the dialect).
//
// Contents: the number as ICU takes it; the default texts; standard formats (a letter and a precision);
// custom patterns (placeholders, sections, literals), rewritten as ICU decimal patterns.
#include <fmt/format.h>
#include <unicode/measunit.h>
#include <unicode/ucurr.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "runtime/locale/format.h"
#include "runtime/locale/icu_locale_data.h"
#include "runtime/locale/number_text.h"

namespace rt {
namespace {

using icu_support::LocaleData;
namespace num = icu::number;

// ---- the number as ICU takes it ----

// One value of any of the four kinds. Finite values go to ICU as decimal text, so that a float shows the
// digits it was written with (0.1f is 0.1, not 0.100000001) and the most negative integer has a magnitude.
struct Number {
  bool integral = false;
  bool isFloat = false;
  int bits = 32;  // of an integer, for hexadecimal
  std::int64_t integer = 0;
  double floating = 0.0;

  bool finite() const { return integral || std::isfinite(floating); }
  bool negative() const { return integral ? integer < 0 : std::signbit(floating); }
  bool zero() const { return integral ? integer == 0 : floating == 0.0; }
  std::string Digits() const { return integral ? std::to_string(integer) : ShortestDigits(floating, isFloat); }
  // The decimal text of the magnitude, for the negative section of a pattern.
  std::string MagnitudeDigits() const {
    std::string d = Digits();
    if (!d.empty() && d.front() == '-') d.erase(0, 1);
    return d;
  }
  static std::string ShortestDigits(double v, bool asFloat) {
    char buffer[64];
    const auto result = asFloat ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(v))
                                : std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
  }
};

Number Of(std::int32_t v) { return Number{true, false, 32, v, 0.0}; }
Number Of(std::int64_t v) { return Number{true, false, 64, v, 0.0}; }
Number Of(float v) { return Number{false, true, 32, 0, v}; }
Number Of(double v) { return Number{false, false, 64, 0, v}; }

[[noreturn]] void Refuse(std::string_view format, std::string_view why) {
  throw FormatError(fmt::format("format string \"{}\": {}", format, why));
}

std::string Run(const num::LocalizedNumberFormatter& formatter, const Number& n, std::string_view digits,
                std::string_view format) {
  UErrorCode status = U_ZERO_ERROR;
  const num::FormattedNumber out =
      n.finite() ? formatter.formatDecimal(icu::StringPiece(digits.data(), static_cast<int32_t>(digits.size())), status)
                 : formatter.formatDouble(n.floating, status);
  icu::UnicodeString text = out.toString(status);
  if (U_FAILURE(status)) Refuse(format, u_errorName(status));
  return icu_support::ToUtf8(text);
}

// ---- standard formats ----

struct Standard {
  char letter;  // as written, so its case picks "e" or "E"
  std::optional<int> precision;
  char upper() const { return static_cast<char>(letter & ~0x20); }
  bool lower() const { return letter >= 'a' && letter <= 'z'; }
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A letter and at most two digits; anything else is a custom pattern.
std::optional<Standard> ParseStandard(std::string_view format) {
  if (format.empty() || format.size() > 3 || !IsAsciiLetter(format[0])) return std::nullopt;
  int precision = 0;
  for (const char c : format.substr(1)) {
    if (!IsDigit(c)) return std::nullopt;
    precision = precision * 10 + (c - '0');
  }
  Standard s{format[0], std::nullopt};
  if (format.size() > 1) s.precision = precision;
  return s;
}

num::UnlocalizedNumberFormatter Base() { return num::NumberFormatter::with().roundingMode(UNUM_ROUND_HALFUP); }

num::UnlocalizedNumberFormatter Fixed(int fraction, UNumberGroupingStrategy grouping) {
  return Base().precision(num::Precision::fixedFraction(fraction)).grouping(grouping);
}

num::UnlocalizedNumberFormatter Currency(const LocaleData& data, std::optional<int> precision) {
  UErrorCode status = U_ZERO_ERROR;
  char16_t iso[4] = {};
  ucurr_forLocale(data.locale.getName(), iso, 4, &status);
  if (U_FAILURE(status) || !iso[0]) return Fixed(precision.value_or(2), UNUM_GROUPING_ON_ALIGNED);
  const int digits = ucurr_getDefaultFractionDigits(iso, &status);
  const icu::CurrencyUnit unit(iso, status);
  return Fixed(precision.value_or(U_SUCCESS(status) ? digits : 2), UNUM_GROUPING_ON_ALIGNED).unit(unit);
}

num::UnlocalizedNumberFormatter Scientific(int minExponentDigits) {
  return Base().notation(
      num::Notation::scientific().withMinExponentDigits(minExponentDigits).withExponentSignDisplay(UNUM_SIGN_ALWAYS));
}

// The formatter of C, E, F, N and P (the others are below).
num::UnlocalizedNumberFormatter StandardFormatter(const Standard& s, const LocaleData& data) {
  switch (s.upper()) {
    case 'C':
      return Currency(data, s.precision);
    case 'E':
      return Scientific(3)
          .precision(num::Precision::fixedFraction(s.precision.value_or(6)))
          .symbols(s.lower() ? *data.lowerExponentSymbols : *data.symbols);
    case 'F':
      return Fixed(s.precision.value_or(2), UNUM_GROUPING_OFF);
    case 'N':
      return Fixed(s.precision.value_or(2), UNUM_GROUPING_ON_ALIGNED);
    case 'P':
      return Fixed(s.precision.value_or(2), UNUM_GROUPING_ON_ALIGNED)
          .unit(icu::MeasureUnit::getPercent())
          .scale(num::Scale::powerOfTen(2));
    default:
      return Base();
  }
}

std::string Hexadecimal(const Number& n, const Standard& s) {
  const std::uint64_t bits =
      n.bits == 32 ? static_cast<std::uint32_t>(n.integer) : static_cast<std::uint64_t>(n.integer);
  std::string text = fmt::format("{:x}", bits);
  if (!s.lower())
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (s.precision && text.size() < static_cast<std::size_t>(*s.precision))
    text.insert(0, static_cast<std::size_t>(*s.precision) - text.size(), '0');
  return text;
}

// Digits padded with zeros to the precision, and the locale's minus sign.
std::string ZeroPadded(const Number& n, const Standard& s, const LocaleData& data) {
  std::string digits = n.MagnitudeDigits();
  if (s.precision && digits.size() < static_cast<std::size_t>(*s.precision))
    digits.insert(0, static_cast<std::size_t>(*s.precision) - digits.size(), '0');
  return n.negative() ? data.minusSign + digits : digits;
}

// The decimal exponent of `v` once rounded to `significant` digits.
int RoundedExponent(double v, int significant) {
  if (v == 0.0 || !std::isfinite(v)) return 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, v);
  const char* e = std::strchr(buffer, 'e');
  return e ? std::atoi(e + 1) : 0;
}

// G: the shortest text without a precision; with one, that many significant digits, in scientific form
// when the exponent reaches the precision or falls below -4.
std::string General(const Number& n, const Standard& s, LocaleData& data, std::string_view format) {
  if (!s.precision || *s.precision == 0) {
    std::string text = n.integral ? IntegerText(n.integer, data.minusSign) : FloatText(n.floating, n.isFloat, data);
    if (s.lower())
      for (char& c : text)
        if (c == 'E') c = 'e';
    return text;
  }
  const int p = *s.precision;
  const double approx = n.integral ? static_cast<double>(n.integer) : n.floating;
  const int exponent = RoundedExponent(approx, p);
  const bool scientific = exponent >= p || exponent < -4;
  const num::UnlocalizedNumberFormatter f =
      scientific ? Scientific(2)
                       .precision(num::Precision::maxSignificantDigits(p))
                       .symbols(s.lower() ? *data.lowerExponentSymbols : *data.symbols)
                 : Base().precision(num::Precision::maxSignificantDigits(p)).grouping(UNUM_GROUPING_OFF);
  return Run(f.locale(data.locale), n, n.Digits(), format);
}

std::string FormatStandard(const Number& n, const Standard& s, LocaleData& data, std::string_view format) {
  switch (s.upper()) {
    case 'D':
      if (!n.integral) Refuse(format, "D is for integers only");
      return ZeroPadded(n, s, data);
    case 'X':
      if (!n.integral) Refuse(format, "X is for integers only");
      return Hexadecimal(n, s);
    case 'G':
      return General(n, s, data, format);
    case 'R':
      return n.integral ? IntegerText(n.integer, data.minusSign) : FloatText(n.floating, n.isFloat, data);
    case 'C':
    case 'E':
    case 'F':
    case 'N':
    case 'P':
      break;
    default:
      Refuse(format, "unknown standard format");
  }
  icu_support::MakeRoom(data.standardNumbers);
  auto it = data.standardNumbers.find(format);
  if (it == data.standardNumbers.end())
    it = data.standardNumbers.emplace(std::string(format), StandardFormatter(s, data).locale(data.locale)).first;
  return Run(it->second, n, n.Digits(), format);
}

// ---- custom patterns ----

// One piece of a pattern section.
struct Token {
  enum Kind { Zero, Hash, Point, Comma, Percent, Permille, Exponent, Literal } kind;
  std::string text;            // Literal: the text; Exponent: the ICU exponent ("E+00")
  bool lowerExponent = false;  // Exponent written "e"
};

bool IsPlaceholder(const Token& t) { return t.kind == Token::Zero || t.kind == Token::Hash; }

// Splits at the semicolons that are not quoted or escaped.
std::vector<std::string> Sections(std::string_view pattern) {
  std::vector<std::string> sections(1);
  char quote = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\' && i + 1 < pattern.size()) {
      sections.back() += c;
      sections.back() += pattern[++i];
      continue;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

// "E0", "E+00", "e-0": an exponent when a 0 follows the letter and its optional sign.
std::optional<Token> ExponentAt(std::string_view s, std::size_t& i) {
  std::size_t j = i + 1;
  bool plus = false;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) plus = s[j++] == '+';
  std::size_t zeros = 0;
  while (j < s.size() && s[j] == '0') ++zeros, ++j;
  if (zeros == 0) return std::nullopt;
  i = j - 1;
  return Token{Token::Exponent, std::string("E") + (plus ? "+" : "") + std::string(zeros, '0'),
               s[i - zeros - plus] == 'e'};
}

std::vector<Token> Tokenize(std::string_view section, std::string_view format) {
  std::vector<Token> tokens;
  const auto literal = [&](std::string_view text) {
    if (!tokens.empty() && tokens.back().kind == Token::Literal)
      tokens.back().text += text;
    else
      tokens.push_back(Token{Token::Literal, std::string(text)});
  };
  for (std::size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '0')
      tokens.push_back({Token::Zero, {}});
    else if (c == '#')
      tokens.push_back({Token::Hash, {}});
    else if (c == '.')
      tokens.push_back({Token::Point, {}});
    else if (c == ',')
      tokens.push_back({Token::Comma, {}});
    else if (c == '%')
      tokens.push_back({Token::Percent, {}});
    else if (section.substr(i, 3) == "\u2030")
      tokens.push_back({Token::Permille, {}}), i += 2;
    else if (c == 'E' || c == 'e') {
      if (auto e = ExponentAt(section, i))
        tokens.push_back(*e);
      else
        literal(section.substr(i, 1));
    } else if (c == '\\') {
      if (++i >= section.size()) Refuse(format, "a backslash at the end");
      literal(section.substr(i, 1));
    } else if (c == '\'' || c == '"') {
      const std::size_t close = section.find(c, i + 1);
      if (close == std::string_view::npos) Refuse(format, "a quote is not closed");
      literal(section.substr(i + 1, close - i - 1));
      i = close;
    } else {
      literal(section.substr(i, 1));
    }
  }
  return tokens;
}

std::string QuotedForIcu(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// A section as an ICU decimal pattern, and how many powers of 1000 the commas before the point divide by.
struct IcuPattern {
  std::string pattern;
  int thousandsScaling = 0;
  bool lowerExponent = false;
  bool hasNumber = true;  // false: the section is literal text alone
};

std::string Affix(const std::vector<Token>& tokens, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    const Token& t = tokens[i];
    if (t.kind == Token::Literal)
      out += QuotedForIcu(t.text);
    else if (t.kind == Token::Percent)
      out += "%";
    else if (t.kind == Token::Permille)
      out += "\u2030";
  }
  return out;
}

// The integer digits: as many zeros as the pattern has, grouped by the locale when any comma stood
// between placeholders (the comma's position does not set the group size).
std::string IntegerDigits(int zeros, bool grouping) {
  std::string digits(static_cast<std::size_t>(zeros), '0');
  if (digits.empty()) digits = "#";
  if (!grouping) return digits;
  while (digits.size() < 4) digits.insert(0, "#");
  digits.insert(digits.size() - 3, ",");
  return digits;
}

IcuPattern ToIcu(const std::vector<Token>& tokens, std::string_view format) {
  // The number runs from the first placeholder or point to the last placeholder, point or exponent.
  std::size_t first = tokens.size(), last = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (IsPlaceholder(tokens[i]) || tokens[i].kind == Token::Point || tokens[i].kind == Token::Exponent) {
      first = std::min(first, i);
      last = i;
    }
  // Commas right after the last digit scale the number as those before a point do.
  while (last + 1 < tokens.size() && tokens[last + 1].kind == Token::Comma) ++last;
  IcuPattern out;
  if (first == tokens.size()) {
    out.hasNumber = false;
    for (const Token& t : tokens) out.pattern += t.kind == Token::Literal ? t.text : "";
    return out;
  }
  int intZeros = 0, fracZeros = 0, fracPlaces = 0, lastFracZero = 0;
  bool afterPoint = false, grouping = false, seenIntegerDigit = false;
  int pendingCommas = 0;
  std::string exponent;
  for (std::size_t i = first; i <= last; ++i) {
    const Token& t = tokens[i];
    switch (t.kind) {
      case Token::Zero:
      case Token::Hash:
        if (afterPoint) {
          ++fracPlaces;
          if (t.kind == Token::Zero) lastFracZero = fracPlaces;
        } else {
          if (pendingCommas && seenIntegerDigit) grouping = true;
          pendingCommas = 0;
          seenIntegerDigit = true;
          intZeros += t.kind == Token::Zero;
        }
        break;
      case Token::Comma:
        if (!afterPoint) ++pendingCommas;
        break;
      case Token::Point:
        if (afterPoint) break;  // only the first point counts
        afterPoint = true;
        out.thousandsScaling += pendingCommas;
        pendingCommas = 0;
        break;
      case Token::Exponent:
        exponent = t.text;
        out.lowerExponent = t.lowerExponent;
        break;
      default:
        Refuse(format, "text between the digits of a number is not supported");
    }
  }
  if (!afterPoint) out.thousandsScaling += pendingCommas;
  fracZeros = lastFracZero;
  std::string fraction = std::string(static_cast<std::size_t>(fracZeros), '0') +
                         std::string(static_cast<std::size_t>(fracPlaces - fracZeros), '#');
  out.pattern = Affix(tokens, 0, first) + IntegerDigits(intZeros, grouping) + (fraction.empty() ? "" : "." + fraction) +
                exponent + Affix(tokens, last + 1, tokens.size());
  return out;
}

const icu::DecimalFormat& CustomFormatter(const IcuPattern& p, LocaleData& data, std::string_view format) {
  const std::string key = fmt::format("{}|{}|{}", p.pattern, p.thousandsScaling, p.lowerExponent);
  icu_support::MakeRoom(data.customNumbers);
  auto it = data.customNumbers.find(key);
  if (it != data.customNumbers.end()) return *it->second;
  UErrorCode status = U_ZERO_ERROR;
  auto df = std::make_unique<icu::DecimalFormat>(
      icu_support::FromUtf8(p.pattern),
      new icu::DecimalFormatSymbols(p.lowerExponent ? *data.lowerExponentSymbols : *data.symbols), status);
  if (U_FAILURE(status)) Refuse(format, u_errorName(status));
  df->setRoundingMode(icu::DecimalFormat::kRoundHalfUp);
  if (p.thousandsScaling) df->setMultiplierScale(-3 * p.thousandsScaling);
  return *data.customNumbers.emplace(key, std::move(df)).first->second;
}

std::string FormatCustom(const Number& n, std::string_view format, LocaleData& data) {
  const std::vector<std::string> sections = Sections(format);
  // Positive (and zero) numbers take the first section; negative ones the second, without a minus sign of
  // their own; zero the third. An empty or missing section falls back to the first.
  std::size_t which = 0;
  if (n.finite() && n.zero() && sections.size() >= 3 && !sections[2].empty())
    which = 2;
  else if (n.negative() && !n.zero() && sections.size() >= 2 && !sections[1].empty())
    which = 1;
  const IcuPattern p = ToIcu(Tokenize(sections[which], format), format);
  const bool signed_ = which == 0 && n.negative() && !n.zero();
  if (!p.hasNumber) return (signed_ ? data.minusSign : "") + p.pattern;
  const icu::DecimalFormat& df = CustomFormatter(p, data, format);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString text;
  if (!n.finite()) {
    df.format(which == 1 ? -n.floating : n.floating, text);
  } else {
    const std::string digits = which == 1 ? n.MagnitudeDigits() : n.Digits();
    df.format(icu::StringPiece(digits.data(), static_cast<int32_t>(digits.size())), text, nullptr, status);
  }
  if (U_FAILURE(status)) Refuse(format, u_errorName(status));
  return icu_support::ToUtf8(text);
}

std::string Format(const Number& n, std::string_view format) {
  LocaleData& data = icu_support::CurrentData();
  if (format.empty())
    return n.integral ? IntegerText(n.integer, data.minusSign) : FloatText(n.floating, n.isFloat, data);
  if (const std::optional<Standard> s = ParseStandard(format)) return FormatStandard(n, *s, data, format);
  return FormatCustom(n, format, data);
}

}  // namespace

std::string FormatNumber(std::int32_t value, std::string_view format) { return Format(Of(value), format); }
std::string FormatNumber(std::int64_t value, std::string_view format) { return Format(Of(value), format); }
std::string FormatNumber(float value, std::string_view format) { return Format(Of(value), format); }
std::string FormatNumber(double value, std::string_view format) { return Format(Of(value), format); }

}  // namespace rt
