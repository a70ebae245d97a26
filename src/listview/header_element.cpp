/*
 * Ties one header title to the sorting of its list view. Initialize links the element to a column
 * and to the button; a click then runs SortHandler, which picks the direction and calls the list
 * view's Sort, and that reports back through SetSortState.
 */
#include "listview/header_element.h"

#include "listview/list_view_manager.h"
#include "runtime/ui/button.h"
#include "runtime/ui/layout_element.h"
#include "runtime/ui/text.h"

namespace Quorlix::ListView {

void HeaderElement::Initialize(const HeaderElementInfo& column) {
  const rt::Object* headerObject = object().parent();
  listView = headerObject && headerObject->parent() ? headerObject->parent()->GetComponent<ListViewManager>() : nullptr;
  // However often the header is bound, one click sorts once.
  if (rt::Button* button = GetComponent<rt::Button>(); button && !click_)
    click_ = button->Subscribe([self = rt::Handle<HeaderElement>(this)] {
      // The handle is empty once the element is gone, so a late click does nothing.
      if (self) self->SortHandler();
    });
  sortAscendingIcon = object().Find("SortAscending");
  sortDescendingIcon = object().Find("SortDescending");
  text = column.text;
  dataType = column.dataType;
  preferredWidth = column.preferredWidth;
  ApplySettings();
}

void HeaderElement::ApplySettings() {
  if (const rt::Object* title = object().Find("Text"))
    if (rt::Text* label = title->GetComponent<rt::Text>()) label->text = text;
  if (rt::LayoutElement* layout = GetComponent<rt::LayoutElement>()) layout->preferredWidth = preferredWidth;
}

void HeaderElement::SortHandler() {
  const std::optional<bool> before = sortAscending;
  // None and descending both turn into ascending, so three clicks from unsorted give true, false,
  // true.
  const bool ascending = !sortAscending.value_or(false);
  sortAscending = ascending;
  if (!listView) return;
  try {
    listView->Sort(text, ascending);
  } catch (...) {
    // The new direction was stored before sorting, so a failure must put the old one back; the
    // caller still gets the error.
    SetSortState(before);
    throw;
  }
}

void HeaderElement::SetSortState(std::optional<bool> state) {
  sortAscending = state;
  if (sortAscendingIcon) sortAscendingIcon->SetActive(state.has_value() && *state);
  if (sortDescendingIcon) sortDescendingIcon->SetActive(state.has_value() && !*state);
}

}  // namespace Quorlix::ListView
