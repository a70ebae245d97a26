// What the formatters keep per locale: ICU's locale, its symbols and the formatters already built.
// Private to the runtime: nothing outside src/runtime/locale includes it.
#pragma once

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace rt::icu_support {

std::string ToUtf8(const icu::UnicodeString& s);
icu::UnicodeString FromUtf8(std::string_view s);

// Numbers and dates use Latin digits in every locale, as the game's own texts do.
icu::Locale LocaleForFormatting(const std::string& name);
icu::Locale LocaleForCollation(const std::string& name);

struct LocaleData {
  explicit LocaleData(const std::string& name);

  std::string name;
  icu::Locale locale;
  std::unique_ptr<icu::DecimalFormatSymbols> symbols;
  std::unique_ptr<icu::DecimalFormatSymbols> lowerExponentSymbols;  // "e" instead of "E"
  std::unique_ptr<icu::DateTimePatternGenerator> generator;
  std::string minusSign, decimalSeparator, nanSymbol, infinitySymbol;
  std::string dateSeparator = "/", timeSeparator = ":";

  // Built formatters, by format string (numbers) or ICU pattern (dates). Bounded: see Remember.
  std::map<std::string, icu::number::LocalizedNumberFormatter, std::less<>> standardNumbers;
  std::map<std::string, std::unique_ptr<icu::DecimalFormat>, std::less<>> customNumbers;
  std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>, std::less<>> dates;
  std::map<std::string, std::string, std::less<>> skeletonPatterns;
};

// This thread's data for the current locale.
LocaleData& CurrentData();

// Caches stay small: a table formats with a handful of format strings, so a full one is simply emptied.
template <class Map>
void MakeRoom(Map& map) {
  constexpr std::size_t kMaxEntries = 256;
  if (map.size() >= kMaxEntries) map.clear();
}

}  // namespace rt::icu_support
