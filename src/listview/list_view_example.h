// Demonstration: drives a one-column list view from the keyboard, in every physics step. Space held adds
// a row of four random letters per step; Backspace removes the selected rows, 0 the top row; P logs the
// selected rows' models; U gives the top row new letters.
#pragma once

#include <string>
#include <string_view>

#include "listview/list_view_manager.h"

class ListViewExample : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "ListViewExample";
  static void Describe(rt::FieldTable<ListViewExample>& f) {
    f.Field("listViewManager", &ListViewExample::listViewManager);
  }

  rt::Handle<Quorlix::ListView::ListViewManager> listViewManager;

  void OnFixedUpdate() override;

  // `count` letters, each drawn uniformly from a to z.
  std::string RandomLetters(int count);

 private:
  Quorlix::ListView::FieldData MakeRandomRow();
  void UpdateFirstRow();
  void LogSelectedRows();
};
