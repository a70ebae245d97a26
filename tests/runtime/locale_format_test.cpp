/*
 * Checks how numbers, dates and other values become text under a locale, and how texts are sorted
 * under one. A ScopedLocale sets the current locale until the end of its block, and the format
 * functions read it from there, so the same call gives different text in different blocks. A
 * Collator can be built for a named locale or taken from the current one. Bad format strings throw
 * FormatError instead of giving partial text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/locale/collator.h"
#include "runtime/locale/format.h"
#include "runtime/locale/locale.h"

namespace rt {
namespace {

// One value and format with the text expected in each of two locales. English and German swap the
// roles of point and comma, so a mix-up of the two shows at once.
struct NumberCase {
  const char* format;
  double value;
  const char* english;  // en_US
  const char* german;   // de_DE
};

// Doubles through standard and custom formats, in two locales.
TEST(NumberFormatTest, DoublesFollowTheFormatAndTheLocale) {
  // In the format itself "." and "," have fixed meanings, and the locale decides which characters
  // come out. "#,##0," divides 1234567 by 1000 and rounds 1234.567 to 1235. G3 turns to an
  // exponent because 1234.5678 has more than three digits before the point. With sections split by
  // semicolons the second is for negative values and brings its own sign, so -2.5 gives (2.5)
  // without a minus; the third is for zero.
  const NumberCase cases[] = {
      {"", 1234.5678, "1234.5678", "1234,5678"},
      {"N2", 1234.5678, "1,234.57", "1.234,57"},
      {"N0", -1234.5, "-1,235", "-1.235"},  // halves round away from zero
      {"F3", 2.0005, "2.001", "2,001"},
      {"F", 0.125, "0.13", "0,13"},
      {"E", 1234.5678, "1.234568E+003", "1,234568E+003"},
      {"e2", 0.000123, "1.23e-004", "1,23e-004"},
      {"P1", 0.1234, "12.3%", "12,3\u00a0%"},
      {"G3", 1234.5678, "1.23E+03", "1,23E+03"},
      {"G3", 0.5, "0.5", "0,5"},
      {"R", 0.1, "0.1", "0,1"},
      {"0.00", 3.14159, "3.14", "3,14"},
      {"#,##0.##", 1234567.891, "1,234,567.89", "1.234.567,89"},
      {"#,#", 1234567, "1,234,567", "1.234.567"},  // the locale sets the group size
      {"#,##0,", 1234567, "1,235", "1.235"},       // a comma before the point divides by 1000
      {"0.###E+00", 1234.5, "1.235E+03", "1,235E+03"},
      {"0.0;(0.0)", -2.5, "(2.5)", "(2,5)"},
      {"0.0;(0.0);'nil'", 0.0, "nil", "nil"},
      {"'$'0.00", 5, "$5.00", "$5,00"},
      {"0\\%", 5, "5%", "5%"},  // an escaped percent sign is text, not a scale
      {"0%", 0.5, "50%", "50%"},
  };
  for (const auto& c : cases) {
    {
      // In a block of its own, so the English locale is gone before the German one is set.
      ScopedLocale english("en_US");
      EXPECT_EQ(FormatNumber(c.value, c.format), c.english) << c.format;
    }
    ScopedLocale german("de_DE");
    EXPECT_EQ(FormatNumber(c.value, c.format), c.german) << c.format;
  }
}

TEST(NumberFormatTest, IntegersHaveIntegerOnlyFormats) {
  ScopedLocale english("en_US");
  EXPECT_EQ(FormatNumber(42, "D5"), "00042");
  EXPECT_EQ(FormatNumber(-42, "D5"), "-00042");
  EXPECT_EQ(FormatNumber(255, "X"), "FF");
  EXPECT_EQ(FormatNumber(255, "x4"), "00ff");
  // Hexadecimal shows the two's complement bits: 8 digits for a 32-bit -1 and 16 for a 64-bit one.
  EXPECT_EQ(FormatNumber(-1, "X"), "FFFFFFFF");  // the integer's own width
  EXPECT_EQ(FormatNumber(std::int64_t{-1}, "X"), "FFFFFFFFFFFFFFFF");
  // The smallest integers have no positive counterpart of the same type, so negating them to get
  // the digits would overflow. The next line expects 9223372036854775808, one more than the
  // largest 64-bit value.
  EXPECT_EQ(FormatNumber(INT32_MIN, "N0"), "-2,147,483,648");
  EXPECT_EQ(FormatNumber(INT64_MIN, "0;(0)"), "(9223372036854775808)");
  EXPECT_EQ(FormatNumber(1234567, "G3"), "1.23E+06");
  // D and X need an integer, and a floating-point value is refused rather than rounded.
  EXPECT_THROW(FormatNumber(1.5, "D"), FormatError);
  EXPECT_THROW(FormatNumber(1.5f, "X2"), FormatError);
}

TEST(NumberFormatTest, FloatsShowTheDigitsTheyWereWrittenWith) {
  ScopedLocale english("en_US");
  // Widened to a double, 0.1f is about 0.10000000149, which would show as 0.1000000015 here. The
  // digits have to come from the float's own short form.
  EXPECT_EQ(FormatNumber(0.1f, "F10"), "0.1000000000");
  EXPECT_EQ(FormatNumber(0.1f, ""), "0.1");
  EXPECT_EQ(FormatNumber(16777216.0f, "N0"), "16,777,216");
}

TEST(NumberFormatTest, BadFormatStringsAreRefused) {
  ScopedLocale english("en_US");
  // Unknown letters, an unclosed quote, a backslash with nothing after it, and a dash among the
  // digit places.
  for (const char* bad : {"Z", "Q2", "0'unclosed", "0\\", "000-000"})
    EXPECT_THROW(FormatNumber(1.0, bad), FormatError) << bad;
}

// The format does not apply to these: N2 adds no decimals to infinity.
TEST(NumberFormatTest, NonFiniteValuesUseTheLocaleSymbols) {
  ScopedLocale english("en_US");
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), ""), "NaN");
  EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), ""), "-\u221e");
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), "N2"), "\u221e");
}

// The text a value gets without a format. An empty value gives empty text. Doubles change to an
// exponent at 1E+15 and below 0.0001, so 123456789012345 and 0.0001 are still written out. The
// English time has a narrow no-break space, not a plain one, before PM.
TEST(DefaultTextTest, EveryKindHasOne) {
  ScopedLocale english("en_US");
  const struct {
    Value value;
    const char* text;
  } cases[] = {
      {Value(), ""},
      {Value(true), "True"},
      {Value(false), "False"},
      {Value(-12), "-12"},
      {Value(std::int64_t{1} << 40), "1099511627776"},
      {Value(0.1f), "0.1"},
      {Value(1e20), "1E+20"},
      {Value(123456789012345.0), "123456789012345"},
      {Value(1e15), "1E+15"},
      {Value(0.0001), "0.0001"},
      {Value(0.00001), "1E-05"},
      {Value(-2.5), "-2.5"},
      {Value(*DateTime::FromParts(2026, 12, 30, 13, 5, 7)), "12/30/2026, 1:05:07\u202fPM"},
      {Value(TimeSpan::FromParts(1, 2, 3, 4)), "1.02:03:04"},
      {Value(*Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e")), "0f8fad5b-d9cb-469f-a165-70867728950e"},
      {Value("text"), "text"},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultText(c.value), c.text) << KindName(c.value.kind());
}

// Without a format the locale still counts, for numbers and dates alike.
TEST(DefaultTextTest, DecimalSeparatorFollowsTheLocale) {
  ScopedLocale german("de_DE");
  EXPECT_EQ(DefaultText(Value(2.5)), "2,5");
  EXPECT_EQ(DefaultText(Value(*DateTime::FromParts(2026, 12, 30, 13, 5, 7))), "30.12.2026, 13:05:07");
}

TEST(DateFormatTest, StandardAndCustomFormats) {
  // The afternoon hour tells 12-hour from 24-hour forms, and the 250 milliseconds tell fff, which
  // keeps the last zero, from FFF, which drops it.
  const DateTime dt = *DateTime::FromParts(2026, 3, 4, 13, 5, 7, 250);
  const struct {
    const char* format;
    const char* english;
    const char* german;
  } cases[] = {
      {"d", "3/4/2026", "4.3.2026"},
      {"D", "Wednesday, March 4, 2026", "Mittwoch, 4. M\u00e4rz 2026"},
      {"T", "1:05:07\u202fPM", "13:05:07"},
      {"s", "2026-03-04T13:05:07", "2026-03-04T13:05:07"},
      {"o", "2026-03-04T13:05:07.2500000", "2026-03-04T13:05:07.2500000"},
      {"yyyy-MM-dd HH:mm:ss.fff", "2026-03-04 13:05:07.250", "2026-03-04 13:05:07.250"},
      {"dd/MM/yy", "04/03/26", "04.03.26"},  // "/" is the locale's date separator
      {"d MMM, ddd", "4 Mar, Wed", "4 M\u00e4rz, Mi."},
      {"h:mm tt", "1:05 PM", "1:05 PM"},
      {"HH:mm:ss.FFF", "13:05:07.25", "13:05:07.25"},
      {"HH:mm \\'o\\'", "13:05 'o'", "13:05 'o'"},  // apostrophes as text
      {"%y", "26", "26"},
      {"\\y yyyy", "y 2026", "y 2026"},
  };
  for (const auto& c : cases) {
    {
      ScopedLocale english("en_US");
      EXPECT_EQ(FormatDateTime(dt, c.format), c.english) << c.format;
    }
    ScopedLocale german("de_DE");
    EXPECT_EQ(FormatDateTime(dt, c.format), c.german) << c.format;
  }
}

TEST(DateFormatTest, ZeroFractionDropsItsPointAndEarlyDatesStayGregorian) {
  ScopedLocale english("en_US");
  // With nothing left of the fraction, its point goes too.
  EXPECT_EQ(FormatDateTime(*DateTime::FromParts(2026, 1, 1, 8), "HH:mm:ss.FFF"), "08:00:00");
  EXPECT_EQ(FormatDateTime(*DateTime::FromParts(1, 1, 1), "yyyy-MM-dd dddd"), "0001-01-01 Monday");
  // This day falls in the gap left by the historical change from the Julian calendar, so a
  // calendar that switches there would give another date.
  EXPECT_EQ(FormatDateTime(*DateTime::FromParts(1582, 10, 10), "yyyy-MM-dd"), "1582-10-10");
}

TEST(DateFormatTest, BadFormatStringsAreRefused) {
  ScopedLocale english("en_US");
  const DateTime dt = *DateTime::FromParts(2026, 1, 1);
  // Among them are an offset, zzz, which is refused here, and eight f, one more than the seven
  // decimals of the "o" format.
  for (const char* bad : {"Q", "x", "yyyy 'open", "HH:mm zzz", "ss.ffffffff", "yyyy\\"})
    EXPECT_THROW(FormatDateTime(dt, bad), FormatError) << bad;
}

// Anything from a "." or "@" on is cut off. C and POSIX name no language and give an empty name,
// and "C.UTF-8" must do so as well, once its code set is gone.
TEST(LocaleTest, PosixNamesLoseTheirCodeSet) {
  EXPECT_EQ(LocaleFromPosixName("de_DE.UTF-8"), "de_DE");
  EXPECT_EQ(LocaleFromPosixName("sr_RS@latin"), "sr_RS");
  EXPECT_EQ(LocaleFromPosixName("C"), "");
  EXPECT_EQ(LocaleFromPosixName("POSIX"), "");
  EXPECT_EQ(LocaleFromPosixName("C.UTF-8"), "");
  EXPECT_EQ(LocaleFromPosixName(""), "");
}

TEST(LocaleTest, ScopedLocalesNest) {
  ScopedLocale outer("de_DE");
  {
    ScopedLocale inner("en_US");
    EXPECT_EQ(CurrentLocaleName(), "en_US");
    EXPECT_EQ(FormatNumber(1.5, "F1"), "1.5");
  }
  // The end of the inner block brings back the outer locale, not some default.
  EXPECT_EQ(CurrentLocaleName(), "de_DE");
  EXPECT_EQ(FormatNumber(1.5, "F1"), "1,5");
}

TEST(CollatorTest, TextsSortByTheLocaleNotByBytes) {
  const Collator english("en_US");
  EXPECT_LT(english.Compare("Apple", "banana"), 0);
  EXPECT_LT(english.Compare("banana", "cherry"), 0);
  // In bytes "B" is 0x42 and "a" is 0x61.
  EXPECT_LT(english.Compare("apple", "Banana"), 0);  // bytes would put "B" first
  EXPECT_LT(english.Compare("apple", "Apple"), 0);   // lower case first at the tertiary level
  // An accent weighs less than a further character, so the trailing space decides and the accented
  // word comes first.
  EXPECT_LT(english.Compare("\u00e9cole", "ecole "), 0);
  EXPECT_EQ(english.Compare("same", "same"), 0);
  // Swedish puts "ö" after "z"; German beside "o".
  EXPECT_GT(Collator("sv_SE").Compare("\u00f6l", "zebra"), 0);
  // The same two words in the opposite order from the Swedish line above, so the locale must
  // really reach the collator.
  EXPECT_LT(Collator("de_DE").Compare("\u00f6l", "zebra"), 0);
}

// Sort keys are compared as plain bytes, which must give the same order as Compare. All 81 pairs
// are tried, equal ones included.
TEST(CollatorTest, SortKeysOrderAsCompareDoes) {
  const Collator english("en_US");
  // The last text is not valid UTF-8. It need not sort anywhere in particular, but both ways must
  // agree on where.
  const char* texts[] = {"Apple", "apple", "banana", "Banana", "cherry", "", "\u00e9clair", "eclair", "\xff\xfe"};
  for (const char* a : texts)
    for (const char* b : texts) {
      const int byKey = english.SortKey(a).compare(english.SortKey(b));
      EXPECT_EQ(byKey < 0, english.Compare(a, b) < 0) << a << " / " << b;
      EXPECT_EQ(byKey == 0, english.Compare(a, b) == 0) << a << " / " << b;
    }
}

// The second ScopedLocale replaces the first while that is still alive, and Current() has to
// follow it rather than keep the collator it gave before.
TEST(CollatorTest, CurrentFollowsTheScopedLocale) {
  ScopedLocale swedish("sv_SE");
  EXPECT_GT(Collator::Current().Compare("\u00f6l", "zebra"), 0);
  ScopedLocale german("de_DE");
  EXPECT_LT(Collator::Current().Compare("\u00f6l", "zebra"), 0);
}

}  // namespace
}  // namespace rt
