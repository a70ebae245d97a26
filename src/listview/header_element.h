// A column's title in a list view's header, with the button that sorts by it and two sort icons.
//
// The object: HeaderElement, a Button and a LayoutElement on it; children "Text" (a Text, the title),
// "SortAscending" and "SortDescending" (the icons, shown or hidden whole).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "listview/list_view_types.h"
#include "runtime/object/object.h"
#include "runtime/ui/subscriptions.h"

namespace Quorlix::ListView {

class ListViewManager;

class HeaderElement : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Quorlix.ListView.HeaderElement";
  static void Describe(rt::FieldTable<HeaderElement>& f) {
    f.Field("text", &HeaderElement::text)
        .Field("dataType", &HeaderElement::dataType)
        .Field("preferredWidth", &HeaderElement::preferredWidth);
  }

  std::string text = "Item1";
  ColumnDataType dataType = ColumnDataType::String;
  float preferredWidth = 25.0f;
  // true: sorted ascending, false: descending, none: not sorted.
  std::optional<bool> sortAscending;
  rt::Handle<ListViewManager> listView;
  rt::Handle<rt::Object> sortAscendingIcon;
  rt::Handle<rt::Object> sortDescendingIcon;

  // Shows the title and width the element was saved with.
  void OnCreate() override { ApplySettings(); }

  // Binds this element to a column: finds the list view two levels up and the icons, takes the column's
  // title, data type and width, and subscribes the click once.
  void Initialize(const HeaderElementInfo& column);
  // The "Text" child shows `text`; the layout element takes `preferredWidth`.
  void ApplySettings();
  // The click: ascending first, then alternating. A sort that fails leaves the state and icons as they were.
  void SortHandler();
  // Stores the state and shows the matching icon (none: neither).
  void SetSortState(std::optional<bool> state);

 private:
  std::optional<rt::SubscriptionToken> click_;
};

}  // namespace Quorlix::ListView
