/*
 * Links a cell's button to the Row on the parent object; if either is not found, no token is
 * stored and a later call tries again.
 */
#include "listview/row_element.h"

#include "listview/row.h"
#include "runtime/ui/button.h"

namespace Quorlix::ListView {

void RowElement::SubscribeToRow() {
  if (click_) return;
  rt::Button* button = GetComponent<rt::Button>();
  Row* row = object().parent() ? object().parent()->GetComponent<Row>() : nullptr;
  if (!button || !row) return;
  click_ = button->Subscribe([row = rt::Handle<Row>(row)] {
    if (row) row->OnSelectionEvent();
  });
}

}  // namespace Quorlix::ListView
