// Demonstration: shows "Loading NAME..." in its child "Text" for the selected row of the list view
// "LoadList_ListView" beside it (the last selected one in the row model's order), or nothing.
#pragma once

#include <optional>
#include <string_view>

#include "listview/list_view_manager.h"

namespace rt {
class Text;
}

class PreviewWindowController : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "PreviewWindowController";

  rt::Handle<Quorlix::ListView::ListViewManager> loadListView;
  rt::Handle<rt::Text> previewText;

  void OnStart() override;
  void OnDestroy() override;
  void OnSelectionChange();

 private:
  std::optional<Quorlix::ListView::SelectionEvent::Token> subscription_;
};
