/*
 * Checks how FormatCell turns a value, a format string and a column data type into the text of a
 * cell. With an empty format string the typed columns write a value of whatever kind by its
 * default text, while a String column takes nothing but texts and empty values. A format string
 * makes the numeric and time columns strict about the value's kind. Failures come in three sorts:
 * a wrong kind, no value at all, and a format string that does not suit the value.
 */
#include "listview/cell_format.h"

#include <gtest/gtest.h>

#include "listview/list_view_errors.h"
#include "runtime/locale/format.h"
#include "runtime/locale/locale.h"

namespace Quorlix::ListView {
namespace {

using Type = ColumnDataType;

// One call and its expected text; the refused cases leave `text` empty because they throw before
// there is one.
struct CellCase {
  rt::Value value;
  const char* format;
  Type type;
  const char* text;
};

class CellFormatTest : public ::testing::Test {
 protected:
  // Fixes the group and decimal separators and the date pattern, which would otherwise follow the
  // machine's locale.
  rt::ScopedLocale english_{"en_US"};
};

TEST_F(CellFormatTest, TextsByDataTypeAndFormatString) {
  // 13:05:07 appears as 1:05:07 with PM in the default text, and the character before PM is a
  // narrow no-break space, so an ordinary space there would not match.
  const rt::DateTime date = *rt::DateTime::FromParts(2026, 12, 30, 13, 5, 7);
  const rt::TimeSpan span = rt::TimeSpan::FromParts(1, 2, 3, 4);
  const CellCase cases[] = {
      {rt::Value("abc"), "", Type::String, "abc"},
      {rt::Value("abc"), "N2", Type::String, "abc"},  // a text is never formatted
      {rt::Value(), "", Type::String, ""},
      {rt::Value(true), "", Type::Bool, "True"},
      {rt::Value(false), "N2", Type::Bool, "False"},  // whatever the format string
      {rt::Value(7), "", Type::Bool, "7"},            // a Bool column writes any value by its default text
      {rt::Value(1234), "", Type::Int, "1234"},
      {rt::Value(1234), "N0", Type::Int, "1,234"},
      {rt::Value(1234), "D6", Type::Int, "001234"},
      {rt::Value(std::int64_t{1} << 40), "", Type::Int, "1099511627776"},  // any kind without a format string
      {rt::Value(2.5f), "F2", Type::Float, "2.50"},
      {rt::Value(2.5f), "", Type::Float, "2.5"},
      {rt::Value(1234.5), "#,##0.0", Type::Double, "1,234.5"},
      {rt::Value("x"), "", Type::Double, "x"},
      {rt::Value(date), "yyyy-MM-dd", Type::DateTime, "2026-12-30"},
      {rt::Value(date), "", Type::DateTime, "12/30/2026, 1:05:07\u202fPM"},
      {rt::Value(span), "", Type::TimeSpan, "1.02:03:04"},
      {rt::Value(span), "hh", Type::TimeSpan, "1.02:03:04"},  // the format string is not applied
  };
  for (const CellCase& c : cases)
    EXPECT_EQ(FormatCell(c.value, c.format, c.type), c.text) << "format \"" << c.format << "\"";
}

TEST_F(CellFormatTest, TypedColumnsWithAFormatStringTakeExactlyTheirKind) {
  // Kinds are not converted, even when the number would fit: a 64-bit 5 is refused by an Int
  // column with "N0", and a float 5 by a Double column with "F1".
  const CellCase refused[] = {
      {rt::Value(5), "", Type::String, ""},
      {rt::Value(true), "N2", Type::String, ""},
      {rt::Value(std::int64_t{5}), "N0", Type::Int, ""},
      {rt::Value(5.0), "N0", Type::Int, ""},
      {rt::Value(5.0), "F1", Type::Float, ""},
      {rt::Value(5.0f), "F1", Type::Double, ""},
      {rt::Value("2026-01-01"), "yyyy", Type::DateTime, ""},
      {rt::Value(5), "c", Type::TimeSpan, ""},
  };
  for (const CellCase& c : refused) EXPECT_THROW(FormatCell(c.value, c.format, c.type), InvalidCastError);
}

// Both format strings are tried because the empty one otherwise accepts values of every kind; a
// missing value fails with either. String columns show it as an empty text instead.
TEST_F(CellFormatTest, NoValueFailsEverywhereButInTexts) {
  for (Type type : {Type::Bool, Type::Int, Type::Float, Type::Double, Type::DateTime, Type::TimeSpan}) {
    EXPECT_THROW(FormatCell(rt::Value(), "", type), NullValueError);
    EXPECT_THROW(FormatCell(rt::Value(), "N2", type), NullValueError);
  }
}

TEST_F(CellFormatTest, ABadFormatStringFails) {
  // "Q" is no numeric format at all, whereas "D" is one for integers, as "D6" on 1234 above shows,
  // and fails here because the value is a double.
  EXPECT_THROW(FormatCell(rt::Value(1.0), "Q", Type::Double), rt::FormatError);
  EXPECT_THROW(FormatCell(rt::Value(1.0), "D", Type::Double), rt::FormatError);
}

}  // namespace
}  // namespace Quorlix::ListView
