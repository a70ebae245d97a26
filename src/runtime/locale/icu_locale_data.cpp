/*
 * Builds and keeps the per-locale data that the formatters draw on. CurrentData asks for the
 * locale name on every call and builds a LocaleData the first time a thread meets that name; later
 * calls on that thread get the same object, along with the formatters cached in it. The
 * constructor reads symbols and separators from ICU, and turns to the root locale where ICU
 * reports a failure.
 */
#include "runtime/locale/icu_locale_data.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <unordered_map>

#include "runtime/locale/locale.h"

namespace rt::icu_support {
namespace {

std::string Symbol(const icu::DecimalFormatSymbols& symbols, icu::DecimalFormatSymbols::ENumberFormatSymbol which) {
  return ToUtf8(symbols.getConstSymbol(which));
}

// The first character of a pattern that is neither a pattern letter nor quoted: the separator the
// locale puts between the fields of "yMd" or "Hms".
std::string SeparatorIn(const icu::UnicodeString& pattern, const std::string& fallback) {
  bool quoted = false;
  for (int32_t i = 0; i < pattern.length(); ++i) {
    const char16_t c = pattern.charAt(i);
    // A doubled quote flips the flag twice and so leaves it as it was.
    if (c == u'\'') quoted = !quoted;
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    // Direction marks (as Arabic dates carry) are no separator.
    const bool invisible = u_charType(c) == U_FORMAT_CHAR || u_isspace(c);
    // For dd.MM.y this returns at the first point; later separators are not looked at.
    if (!quoted && !letter && !invisible && c != u'\'') return ToUtf8(icu::UnicodeString(c));
  }
  return fallback;
}

}  // namespace

std::string ToUtf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

icu::UnicodeString FromUtf8(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

icu::Locale LocaleForFormatting(const std::string& name) {
  icu::Locale locale = LocaleForCollation(name);
  UErrorCode status = U_ZERO_ERROR;
  locale.setKeywordValue("numbers", "latn", status);
  return locale;
}

icu::Locale LocaleForCollation(const std::string& name) {
  // Never ICU's default locale: ours comes from locale.h alone.
  return name.empty() ? icu::Locale::getRoot() : icu::Locale(name.c_str());
}

LocaleData::LocaleData(const std::string& localeName) : name(localeName), locale(LocaleForFormatting(localeName)) {
  UErrorCode status = U_ZERO_ERROR;
  symbols = std::make_unique<icu::DecimalFormatSymbols>(locale, status);
  if (U_FAILURE(status)) {
    // ICU calls do nothing when handed a failed status, so it is cleared before the retry.
    status = U_ZERO_ERROR;
    symbols = std::make_unique<icu::DecimalFormatSymbols>(icu::Locale::getRoot(), status);
  }
  // A separate copy, so that the lower-case exponent does not change the first set.
  lowerExponentSymbols = std::make_unique<icu::DecimalFormatSymbols>(*symbols);
  lowerExponentSymbols->setSymbol(icu::DecimalFormatSymbols::kExponentialSymbol, u"e");
  minusSign = Symbol(*symbols, icu::DecimalFormatSymbols::kMinusSignSymbol);
  decimalSeparator = Symbol(*symbols, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
  nanSymbol = Symbol(*symbols, icu::DecimalFormatSymbols::kNaNSymbol);
  infinitySymbol = Symbol(*symbols, icu::DecimalFormatSymbols::kInfinitySymbol);

  status = U_ZERO_ERROR;
  generator.reset(icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    generator.reset(icu::DateTimePatternGenerator::createInstance(icu::Locale::getRoot(), status));
  }
  if (generator) {
    status = U_ZERO_ERROR;
    // The member's initial value is passed as the fallback, so the slash stays when the pattern
    // yields no separator.
    dateSeparator = SeparatorIn(generator->getBestPattern(u"yMd", status), dateSeparator);
    status = U_ZERO_ERROR;
    timeSeparator = SeparatorIn(generator->getBestPattern(u"Hms", status), timeSeparator);
  }
}

LocaleData& CurrentData() {
  // One map per thread lets callers fill the caches without a lock. Each entry sits behind a
  // pointer and is not erased here, so a returned reference survives rehashing, but it must stay
  // on its thread.
  thread_local std::unordered_map<std::string, std::unique_ptr<LocaleData>> byName;
  const std::string name = CurrentLocaleName();
  auto it = byName.find(name);
  if (it == byName.end()) it = byName.emplace(name, std::make_unique<LocaleData>(name)).first;
  return *it->second;
}

}  // namespace rt::icu_support
