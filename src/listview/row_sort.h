// The order a sort by one column gives the rows, worked out on the model alone:
//
// the rows are grouped by equal values (a group keeps the row model's order), and the groups are put in
// their values' natural order (rt::CompareValues; texts by `collator`), reversed for a descending sort.
// Groups whose values tie (texts that collate alike) keep the order in which they were first met, in
// both directions. NaNs are one group, before every number.
#pragma once

#include <string_view>
#include <vector>

#include "listview/row_table.h"
#include "runtime/locale/collator.h"

namespace Quorlix::ListView {

// Raises ArgumentError when a row has no value in the column, or two of its values have no order (a
// number and a text, a 32-bit integer and a double).
std::vector<rt::Guid> SortedRowOrder(const RowTable& rows, std::string_view column, bool ascending,
                                     const rt::Collator& collator);

}  // namespace Quorlix::ListView
