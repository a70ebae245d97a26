/*
 * Sorts the distinct values of a column rather than its rows. GroupByValue gathers the rows that
 * share a value, then SortedRowOrder orders the groups and strings their rows together. The groups
 * and the map point at values inside the RowTable, so the table must stay unchanged until the
 * order is returned.
 */
#include "listview/row_sort.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

#include "listview/list_view_errors.h"

namespace Quorlix::ListView {
namespace {

struct Group {
  const rt::Value* value;
  std::vector<rt::Guid> rows;
  std::string sortKey;  // texts only: compared byte-wise instead of collating each pair again
};

struct ValueHash {
  std::size_t operator()(const rt::Value* v) const { return std::hash<rt::Value>()(*v); }
};
// Together with ValueHash this looks through the pointers; the default comparison of addresses
// would put every row in a group of its own.
struct ValueEqual {
  bool operator()(const rt::Value* a, const rt::Value* b) const { return *a == *b; }
};

const rt::Value& ValueOf(const RowTable::Row& row, std::string_view column) {
  const rt::Value* v = row.second.Find(column);
  if (!v || v->isNone())
    throw ArgumentError(fmt::format("Cannot sort by {}: row {} has no value in it.", column, row.first.ToString()));
  return *v;
}

// The groups in the order their values were first met.
std::vector<Group> GroupByValue(const RowTable& rows, std::string_view column) {
  std::vector<Group> groups;
  std::unordered_map<const rt::Value*, std::size_t, ValueHash, ValueEqual> byValue;
  for (const RowTable::Row& row : rows) {
    const rt::Value& v = ValueOf(row, column);
    // Comparing with the first group is enough, since each earlier row passed the same check.
    if (!groups.empty() && v.kind() != groups.front().value->kind())
      throw ArgumentError(fmt::format("Cannot sort by {}: its values {} and {} have no order between them.", column,
                                      rt::KindName(groups.front().value->kind()), rt::KindName(v.kind())));
    // A new value gets the index its group is about to take; a known value leaves the map as it is
    // and yields its group's index.
    const auto [it, added] = byValue.emplace(&v, groups.size());
    if (added) groups.push_back(Group{&v, {}, {}});
    groups[it->second].rows.push_back(row.first);
  }
  return groups;
}

int Compare(const Group& a, const Group& b) {
  if (a.value->kind() == rt::ValueKind::Text) return a.sortKey.compare(b.sortKey);
  // Texts have already returned above, so the text comparer is only a placeholder.
  const auto unused = [](std::string_view, std::string_view) { return 0; };
  return *rt::CompareValues(*a.value, *b.value, unused);
}

}  // namespace

std::vector<rt::Guid> SortedRowOrder(const RowTable& rows, std::string_view column, bool ascending,
                                     const rt::Collator& collator) {
  std::vector<Group> groups = GroupByValue(rows, column);
  if (!groups.empty() && groups.front().value->kind() == rt::ValueKind::Text)
    for (Group& g : groups) g.sortKey = collator.SortKey(*g.value->As<std::string>());
  // Rows 1, 2, 3 with values b, a, b form the groups b{1, 3} and a{2}: ascending gives 2, 1, 3 and
  // descending 1, 3, 2. Descending swaps the arguments because negating the ascending test would
  // put equal groups before each other, which a sort's comparison must not do.
  std::stable_sort(groups.begin(), groups.end(), [ascending](const Group& a, const Group& b) {
    return ascending ? Compare(a, b) < 0 : Compare(b, a) < 0;
  });
  std::vector<rt::Guid> order;
  order.reserve(rows.size());
  for (const Group& g : groups) order.insert(order.end(), g.rows.begin(), g.rows.end());
  return order;
}

}  // namespace Quorlix::ListView
