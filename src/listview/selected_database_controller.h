// Demonstration: mirrors the selected rows of a list view (by their "Name") into the one-column list view
// on this controller's own object, under the same Guids. Runs on every selection change of any list view.
#pragma once

#include <optional>
#include <string_view>

#include "listview/list_view_manager.h"

class SelectedDatabaseController : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "SelectedDatabaseController";
  static void Describe(rt::FieldTable<SelectedDatabaseController>& f) {
    f.Field("listViewManager", &SelectedDatabaseController::listViewManager);
  }

  rt::Handle<Quorlix::ListView::ListViewManager> listViewManager;  // the source
  rt::Handle<Quorlix::ListView::ListViewManager> mirrorListView;

  void OnStart() override;
  void OnDestroy() override;
  void OnSelectionChange();

 private:
  std::optional<Quorlix::ListView::SelectionEvent::Token> subscription_;
};
