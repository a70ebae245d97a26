// Date-time format strings, rewritten as ICU date patterns (the README lists the dialect).
//
// A format string of one character is a standard format ("d", "G", ...), which picks the locale's own
// pattern through ICU's pattern generator; a longer one is a custom pattern of field letters ("yyyy-MM-dd").
#include <fmt/format.h>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <optional>
#include <vector>

#include "runtime/locale/format.h"
#include "runtime/locale/icu_locale_data.h"

namespace rt {
namespace {

using icu_support::LocaleData;

[[noreturn]] void Refuse(std::string_view format, std::string_view why) {
  throw FormatError(fmt::format("date-time format string \"{}\": {}", format, why));
}

// A piece of an ICU pattern: field letters as they stand, or literal text that gets quoted.
struct Piece {
  bool literal;
  std::string text;
};

std::string Serialize(const std::vector<Piece>& pieces) {
  // Neighbouring literals go into one quoted run: two runs side by side would read as a quote character.
  std::string out, literal;
  const auto flush = [&] {
    if (literal.empty()) return;
    out += '\'';
    for (const char c : literal) out += c == '\'' ? std::string("''") : std::string(1, c);
    out += '\'';
    literal.clear();
  };
  for (const Piece& p : pieces) {
    if (p.literal) {
      literal += p.text;
    } else {
      flush();
      out += p.text;
    }
  }
  flush();
  return out;
}

// f (digits as they are) and F (trailing zeros dropped, and the point before them when nothing is left).
void AppendFraction(std::vector<Piece>& pieces, std::size_t count, bool trim, const CivilTime& t) {
  std::string digits = fmt::format("{:07}", t.fractionTicks).substr(0, count);
  if (trim) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty() && !pieces.empty() && pieces.back().literal && !pieces.back().text.empty() &&
        pieces.back().text.back() == '.')
      pieces.back().text.pop_back();
  }
  pieces.push_back({true, digits});
}

// The ICU letters for a run of `count` custom letters `c`.
std::optional<std::string> FieldLetters(char c, std::size_t count) {
  const auto upTo = [count](std::size_t most, char letter) { return std::string(std::min(count, most), letter); };
  switch (c) {
    case 'd':
      return count <= 2 ? upTo(2, 'd') : (count == 3 ? "EEE" : "EEEE");
    case 'M':
      return upTo(4, 'M');
    case 'y':
      return std::string(count, 'y');
    case 'h':
      return upTo(2, 'h');
    case 'H':
      return upTo(2, 'H');
    case 'm':
      return upTo(2, 'm');
    case 's':
      return upTo(2, 's');
    case 't':
      return count == 1 ? "aaaaa" : "a";
    case 'g':
      return "G";
    default:
      return std::nullopt;
  }
}

std::vector<Piece> CustomPieces(std::string_view format, const CivilTime& t, const LocaleData& data) {
  // "%d" is the custom field d alone, which "d" on its own would not be.
  if (format.size() == 2 && format[0] == '%') format.remove_prefix(1);
  std::vector<Piece> pieces;
  const auto literal = [&pieces](std::string_view text) {
    if (!pieces.empty() && pieces.back().literal)
      pieces.back().text += text;
    else
      pieces.push_back({true, std::string(text)});
  };
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    std::size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    if (c == 'f' || c == 'F') {
      if (run > 7) Refuse(format, "at most seven fraction digits");
      AppendFraction(pieces, run, c == 'F', t);
    } else if (c == 'y' && run == 1) {
      literal(std::to_string(t.year % 100));  // the year of the century, without a leading zero
    } else if (c == 'z') {
      Refuse(format, "date-times carry no time zone");
    } else if (c == 'K') {
      // no time zone: nothing to show
    } else if (const std::optional<std::string> letters = FieldLetters(c, run)) {
      pieces.push_back({false, *letters});
    } else if (c == ':' || c == '/') {
      literal(c == ':' ? data.timeSeparator : data.dateSeparator);
      run = 1;
    } else if (c == '\'' || c == '"') {
      const std::size_t close = format.find(c, i + 1);
      if (close == std::string_view::npos) Refuse(format, "a quote is not closed");
      literal(format.substr(i + 1, close - i - 1));
      run = close - i + 1;
    } else if (c == '\\') {
      if (i + 1 >= format.size()) Refuse(format, "a backslash at the end");
      literal(format.substr(i + 1, 1));
      run = 2;
    } else if (c == '%') {
      run = 1;
    } else {
      literal(format.substr(i, 1));
      run = 1;
    }
    i += run;
  }
  return pieces;
}

std::string SkeletonPattern(LocaleData& data, const char16_t* skeleton) {
  const std::string key = icu_support::ToUtf8(skeleton);
  if (auto it = data.skeletonPatterns.find(key); it != data.skeletonPatterns.end()) return it->second;
  UErrorCode status = U_ZERO_ERROR;
  std::string pattern = data.generator ? icu_support::ToUtf8(data.generator->getBestPattern(skeleton, status)) : "";
  if (!data.generator || U_FAILURE(status)) pattern = "yyyy-MM-dd HH:mm:ss";
  return data.skeletonPatterns.emplace(key, pattern).first->second;
}

// The ICU pattern of a standard format, and whether it is one of the fixed, locale-independent ones.
struct StandardPattern {
  std::string pattern;
  bool invariant = false;
};

StandardPattern Standard(char c, std::string_view format, const CivilTime& t, LocaleData& data) {
  switch (c) {
    case 'd':
      return {SkeletonPattern(data, u"yMd")};
    case 'D':
      return {SkeletonPattern(data, u"yMMMMEEEEd")};
    case 't':
      return {SkeletonPattern(data, u"jm")};
    case 'T':
      return {SkeletonPattern(data, u"jms")};
    case 'f':
      return {SkeletonPattern(data, u"yMMMMEEEEdjm")};
    case 'F':
      return {SkeletonPattern(data, u"yMMMMEEEEdjms")};
    case 'g':
      return {SkeletonPattern(data, u"yMdjm")};
    case 'G':
      return {SkeletonPattern(data, u"yMdjms")};
    case 'M':
    case 'm':
      return {SkeletonPattern(data, u"MMMMd")};
    case 'Y':
    case 'y':
      return {SkeletonPattern(data, u"yMMMM")};
    case 's':
      return {"yyyy-MM-dd'T'HH:mm:ss", true};
    case 'u':
      return {"yyyy-MM-dd HH:mm:ss'Z'", true};
    case 'O':
    case 'o':
      return {Serialize(CustomPieces("yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff", t, data)), true};
    case 'R':
    case 'r':
      return {"EEE, dd MMM yyyy HH:mm:ss 'GMT'", true};
    default:
      Refuse(format, "unknown standard format");
  }
}

// The wall-clock reading is formatted as it stands: ICU sees it as UTC, in the proleptic Gregorian
// calendar (no switch to the Julian calendar before 1582).
std::unique_ptr<icu::SimpleDateFormat> MakeFormatter(const std::string& pattern, const icu::Locale& locale,
                                                     std::string_view format) {
  UErrorCode status = U_ZERO_ERROR;
  auto sdf = std::make_unique<icu::SimpleDateFormat>(icu_support::FromUtf8(pattern), locale, status);
  if (U_FAILURE(status)) Refuse(format, u_errorName(status));
  auto calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), locale, status);
  if (U_FAILURE(status)) Refuse(format, u_errorName(status));
  calendar->setGregorianChange(-1e300, status);
  sdf->adoptCalendar(calendar.release());
  return sdf;
}

const icu::SimpleDateFormat& Formatter(const std::string& pattern, bool invariant, LocaleData& data,
                                       std::string_view format) {
  const std::string key = (invariant ? "invariant|" : "locale|") + pattern;
  icu_support::MakeRoom(data.dates);
  auto it = data.dates.find(key);
  if (it == data.dates.end()) {
    const icu::Locale locale = invariant ? icu::Locale("en_US_POSIX@numbers=latn") : data.locale;
    it = data.dates.emplace(key, MakeFormatter(pattern, locale, format)).first;
  }
  return *it->second;
}

}  // namespace

std::string FormatDateTime(DateTime value, std::string_view format) {
  LocaleData& data = icu_support::CurrentData();
  const CivilTime civil = value.Civil();
  const StandardPattern p = format.empty()       ? Standard('G', format, civil, data)
                            : format.size() == 1 ? Standard(format[0], format, civil, data)
                                                 : StandardPattern{Serialize(CustomPieces(format, civil, data))};
  icu::UnicodeString text;
  Formatter(p.pattern, p.invariant, data, format).format(value.UnixMilliseconds(), text);
  return icu_support::ToUtf8(text);
}

}  // namespace rt
