// The rows of a list view by Guid, in the order they were added (the row model's order). A removed row
// leaves its place; the others keep their order.
#pragma once

#include <list>
#include <unordered_map>
#include <utility>

#include "listview/row_fields.h"
#include "runtime/text/guid.h"

namespace Quorlix::ListView {

class RowTable {
 public:
  using Row = std::pair<rt::Guid, RowFields>;

  bool Contains(const rt::Guid& guid) const { return index_.count(guid) != 0; }
  RowFields* Find(const rt::Guid& guid) {
    const auto it = index_.find(guid);
    return it == index_.end() ? nullptr : &it->second->second;
  }
  const RowFields* Find(const rt::Guid& guid) const {
    const auto it = index_.find(guid);
    return it == index_.end() ? nullptr : &it->second->second;
  }
  // False (and nothing changes) when the Guid is there already.
  bool Add(const rt::Guid& guid, RowFields fields) {
    if (Contains(guid)) return false;
    rows_.emplace_back(guid, std::move(fields));
    index_.emplace(guid, std::prev(rows_.end()));
    return true;
  }
  bool Remove(const rt::Guid& guid) {
    const auto it = index_.find(guid);
    if (it == index_.end()) return false;
    rows_.erase(it->second);
    index_.erase(it);
    return true;
  }

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // In the row model's order.
  std::list<Row>::const_iterator begin() const { return rows_.begin(); }
  std::list<Row>::const_iterator end() const { return rows_.end(); }

 private:
  std::list<Row> rows_;
  std::unordered_map<rt::Guid, std::list<Row>::iterator> index_;
};

}  // namespace Quorlix::ListView
