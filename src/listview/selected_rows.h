// The enumeration `ListViewManager::Selected` returns: at its first advance it collects the Guids of the
// selected rows (a snapshot), then yields them one per advance. Changes to the table after the first
// advance do not alter what it yields, so the caller may remove the rows it is given.
//
//   for (const rt::Guid& g : listView.Selected()) ...
//   auto rows = listView.Selected();  while (rows.MoveNext()) Use(rows.Current());
#pragma once

#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/text/guid.h"

namespace Quorlix::ListView {

class SelectedRows {
 public:
  explicit SelectedRows(std::function<std::vector<rt::Guid>()> collect) : collect_(std::move(collect)) {}

  // False once every Guid was yielded, or after Dispose.
  bool MoveNext();
  // The Guid of the last successful advance.
  const rt::Guid& Current() const { return (*snapshot_)[position_ - 1]; }
  // An enumeration cannot start again: raises NotSupportedError.
  [[noreturn]] void Reset();
  void Dispose() { disposed_ = true; }

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = rt::Guid;
    using difference_type = std::ptrdiff_t;
    using pointer = const rt::Guid*;
    using reference = const rt::Guid&;

    iterator() = default;
    explicit iterator(SelectedRows* rows) : rows_(rows) { Advance(); }
    const rt::Guid& operator*() const { return rows_->Current(); }
    iterator& operator++() {
      Advance();
      return *this;
    }
    bool operator==(const iterator& other) const { return rows_ == other.rows_; }

   private:
    void Advance() {
      if (rows_ && !rows_->MoveNext()) rows_ = nullptr;
    }
    SelectedRows* rows_ = nullptr;
  };
  iterator begin() { return iterator(this); }
  iterator end() { return iterator(); }

 private:
  std::function<std::vector<rt::Guid>()> collect_;
  std::optional<std::vector<rt::Guid>> snapshot_;
  std::size_t position_ = 0;
  bool disposed_ = false;
};

}  // namespace Quorlix::ListView
