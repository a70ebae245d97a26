// One row's model: text keys to values, enumerated in the order the keys were first put in (the columns,
// then "__Selected__", then "__Guid__", then any key an update added).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/text/value.h"

namespace Quorlix::ListView {

class RowFields {
 public:
  using Entry = std::pair<std::string, rt::Value>;

  // Null when the key is not there.
  const rt::Value* Find(std::string_view key) const {
    for (const Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  // Replaces the key's value, or appends the key at the end.
  void Put(std::string_view key, rt::Value value) {
    for (Entry& e : entries_)
      if (e.first == key) {
        e.second = std::move(value);
        return;
      }
    entries_.emplace_back(std::string(key), std::move(value));
  }

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

 private:
  // A handful of keys: a list searched in order beats a map.
  std::vector<Entry> entries_;
};

}  // namespace Quorlix::ListView
