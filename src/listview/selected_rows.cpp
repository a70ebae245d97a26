/*
 * Hands out a snapshot in which position_ counts the Guids already yielded, so Current needs a
 * successful MoveNext before it.
 */
#include "listview/selected_rows.h"

#include "listview/list_view_errors.h"

namespace Quorlix::ListView {

bool SelectedRows::MoveNext() {
  if (disposed_) return false;
  if (!snapshot_) snapshot_ = collect_();
  if (position_ >= snapshot_->size()) return false;
  ++position_;
  return true;
}

void SelectedRows::Reset() { throw NotSupportedError("The enumeration of selected rows cannot be restarted."); }

}  // namespace Quorlix::ListView
