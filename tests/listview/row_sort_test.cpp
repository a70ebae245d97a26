/*
 * Checks the order in which SortedRowOrder returns the Guids of a row table for one column. The
 * fixture adds rows with a single value each and turns the sorted Guids back into row numbers, so
 * an expected result reads as a list of the original places. The tests cover ties, texts, NaNs and
 * other kinds of value, then columns whose values cannot be compared or do not exist.
 */
#include "listview/row_sort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "listview/list_view_errors.h"

namespace Quorlix::ListView {
namespace {

// A table of rows g0, g1, ... with one value each under "x", added in the order given.
class RowSortTest : public ::testing::Test {
 protected:
  // Keeps the table and the list of Guids in step: the row number is the index into guids.
  void Add(const std::vector<rt::Value>& values) {
    for (const rt::Value& v : values) {
      RowFields fields;
      fields.Put("x", v);
      guids.push_back(rt::Guid::NewGuid());
      rows.Add(guids.back(), fields);
    }
  }
  // The sorted order as row numbers.
  std::vector<int> Sorted(bool ascending) const {
    std::vector<int> numbers;
    for (const rt::Guid& g : SortedRowOrder(rows, "x", ascending, english))
      numbers.push_back(static_cast<int>(std::find(guids.begin(), guids.end(), g) - guids.begin()));
    return numbers;
  }

  RowTable rows;
  std::vector<rt::Guid> guids;
  // A fixed locale, so that the order of texts does not depend on the machine running the test.
  rt::Collator english{"en_US"};
};

// Rows 0 and 2 both hold 2. Descending gives 3, 0, 2, 1, whereas reversing the ascending result
// would give 3, 2, 0, 1 and swap the tied rows.
TEST_F(RowSortTest, TiesKeepTheRowModelOrderInBothDirections) {
  Add({2, 1, 2, 3});
  EXPECT_EQ(Sorted(true), (std::vector<int>{1, 0, 2, 3}));
  EXPECT_EQ(Sorted(false), (std::vector<int>{3, 0, 2, 1}));
}

TEST_F(RowSortTest, TextsSortByTheLocaleCollation) {
  Add({"cherry", "banana", "Apple"});
  EXPECT_EQ(Sorted(true), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(Sorted(false), (std::vector<int>{0, 1, 2}));
}

TEST_F(RowSortTest, NaNsGroupTogetherBeforeEveryNumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN compares false with everything, so a plain less-than would give the sort no consistent
  // order. Here NaNs of either sign tie with each other and rank below -5.0, so they come last
  // when descending.
  Add({1.0, nan, -5.0, -nan, 0.0, -0.0});
  EXPECT_EQ(Sorted(true), (std::vector<int>{1, 3, 2, 4, 5, 0}));  // 0.0 and -0.0 are one value
  EXPECT_EQ(Sorted(false), (std::vector<int>{0, 4, 5, 2, 1, 3}));
}

TEST_F(RowSortTest, EveryKindHasItsNaturalOrder) {
  Add({rt::Value(*rt::DateTime::FromParts(2026, 2, 1)), rt::Value(*rt::DateTime::FromParts(2025, 12, 31))});
  EXPECT_EQ(Sorted(true), (std::vector<int>{1, 0}));
  // The table and the Guids are cleared together, otherwise the row numbers would no longer match.
  rows = RowTable();
  guids.clear();
  Add({true, false, true});
  EXPECT_EQ(Sorted(true), (std::vector<int>{1, 0, 2}));
}

TEST_F(RowSortTest, ValuesWithoutAnOrderBetweenThemAreRefused) {
  // Numbers of different types are not compared, even where they are equal, as with 1 and 1.0. A
  // null has no place beside an integer either.
  const std::vector<std::vector<rt::Value>> tables = {
      {1, "1"}, {1, 1.0}, {1, std::int64_t{2}}, {1.0f, 1.0}, {1, rt::Value()},
  };
  for (const auto& table : tables) {
    rows = RowTable();
    guids.clear();
    Add(table);
    EXPECT_THROW(Sorted(true), ArgumentError);
  }
}

TEST_F(RowSortTest, AColumnNoRowHasIsRefusedAndAnEmptyTableSorts) {
  // With no rows there is nothing to look the column up in, so any name is accepted. A single row
  // is enough for "y" to be refused.
  EXPECT_TRUE(SortedRowOrder(rows, "x", true, english).empty());
  Add({1});
  EXPECT_THROW(SortedRowOrder(rows, "y", true, english), ArgumentError);
}

}  // namespace
}  // namespace Quorlix::ListView
