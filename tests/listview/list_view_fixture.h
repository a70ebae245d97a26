// A list view with N columns and M prepared header elements, built from the shipped templates, with
// scripted input, a fixed English locale and helpers that click rows and read what they show.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "listview/header_element.h"
#include "listview/list_view_manager.h"
#include "listview/listview_components.h"
#include "listview/row.h"
#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/locale/locale.h"
#include "runtime/runtime_components.h"
#include "runtime/scene/asset_store.h"
#include "runtime/testing/test_runtime.h"
#include "runtime/ui/button.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/text.h"

namespace Quorlix::ListView {

// Base for the list view tests, with a new runtime for each. Positions passed to the helpers count
// the rows as displayed, read from the panel's children, while GUIDs lead to the same row whatever
// the sorting. Clicks go through the real buttons, so a test covers the button's wiring as well as
// the list's own methods.
class ListViewTest : public ::testing::Test {
 protected:
  ListViewTest() : runtime(Registered()) {
    runtime.MakeCurrent();
    // The raw pointer is taken before the service receives ownership, since `input` is empty after
    // the move; `script` is how the tests press keys from then on.
    auto input = std::make_unique<rt::ScriptedInput>();
    script = input.get();
    runtime.GetService<rt::InputService>()->SetBackend(std::move(input));
  }

  // Sets the title alone; a test that needs a data type, format or width changes the returned
  // entries before passing them to MakeList.
  static std::vector<HeaderElementInfo> Columns(const std::vector<std::string>& titles) {
    std::vector<HeaderElementInfo> columns;
    for (const std::string& title : titles) {
      HeaderElementInfo c;
      c.text = title;
      columns.push_back(c);
    }
    return columns;
  }

  // A list view object "name" with `columns` and `headerElements` header elements, created as a scene
  // would create it: the tree first, then its components' create hooks.
  ListViewManager& MakeList(const std::vector<HeaderElementInfo>& columns, int headerElements,
                            const std::string& name = "ListView") {
    rt::Object& root = runtime.CreateObject(name);
    // Kept inactive while it is built, because the list's create hook binds the header and needs
    // the columns, templates and child objects in place.
    root.SetActive(false);
    root.AddComponent<rt::RectTransform>();
    rt::Object& headerObject = runtime.CreateObject("Header", &root);
    // The number may differ from the column count on purpose: surplus elements get removed, and
    // with too few the remaining columns stay unbound.
    for (int i = 0; i < headerElements; ++i)
      runtime.Instantiate(*Template("listview_header_element"), std::nullopt, std::nullopt, &headerObject);
    rt::Object& list = runtime.CreateObject("List", &root);
    runtime.CreateObject("ListPanel", &list).AddComponent<rt::RectTransform>();
    auto& view = root.AddComponent<ListViewManager>();
    view.headerElementInfo = columns;
    view.RowPrefab = Template("listview_row");
    view.RowElementPrefab = Template("listview_cell");
    // The create hooks run here. A header that cannot be bound is logged and not thrown, so
    // MakeList still returns the view.
    root.SetActive(true);
    return view;
  }
  // Prepares one header element per title, so each column can be bound as long as there are at
  // most 32 distinct titles.
  ListViewManager& MakeList(const std::vector<std::string>& titles) {
    return MakeList(Columns(titles), static_cast<int>(titles.size()));
  }

  rt::Object* Template(const char* name) { return runtime.assets().Template(name); }

  // Follows the panel's children, which sorting rearranges, and not `listData`, which keeps the
  // order the rows were added in.
  static std::vector<rt::Guid> DisplayOrder(const ListViewManager& view) {
    std::vector<rt::Guid> order;
    for (std::size_t i = 0; i < view.listPanel->childCount(); ++i)
      order.push_back(view.listPanel->GetChild(i)->GetComponent<Row>()->guid);
    return order;
  }
  // The position must be below the panel's child count. After a sort the same position can mean
  // another row, so look a row up again instead of keeping its number.
  static Row& RowAt(const ListViewManager& view, int position) {
    return *view.listPanel->GetChild(static_cast<std::size_t>(position))->GetComponent<Row>();
  }
  static std::string CellText(const ListViewManager& view, int position, int column) {
    return Row::CellText(*RowAt(view, position).rowElements[static_cast<std::size_t>(column)])->text;
  }
  static std::vector<std::string> ColumnTexts(const ListViewManager& view, int column) {
    std::vector<std::string> texts;
    for (int p = 0; p < static_cast<int>(view.listPanel->childCount()); ++p) texts.push_back(CellText(view, p, column));
    return texts;
  }
  // Returns the model's flag and also records a test failure if the row object disagrees, so each
  // use checks that the two stay in step. The GUID must belong to a row of this list, because the
  // lookup is dereferenced at once.
  static bool IsSelected(ListViewManager& view, const rt::Guid& guid) {
    const rt::Value* v = view.listData.Find(guid)->Find(ListViewManager::SelectedKey);
    const bool inModel = *v->As<bool>();
    const bool onRow = view.rowObjects.at(guid)->GetComponent<Row>()->isSelected;
    EXPECT_EQ(inModel, onRow) << "the model and the row disagree";
    return inModel;
  }
  // Copies the GUIDs out, so the result stays as it was when the test goes on to change the
  // selection.
  static std::vector<rt::Guid> SelectedGuids(ListViewManager& view) {
    std::vector<rt::Guid> guids;
    for (const rt::Guid& g : view.Selected()) guids.push_back(g);
    return guids;
  }

  // A click on the first cell of the row at `position`, as the pointer's click reaches it.
  static void ClickRow(const ListViewManager& view, int position) {
    RowAt(view, position).rowElements[0]->GetComponent<rt::Button>()->Click();
  }
  static HeaderElement& HeaderAt(const ListViewManager& view, int column) {
    return *view.headerElements[static_cast<std::size_t>(column)]->GetComponent<HeaderElement>();
  }
  // Works through the button, so a sort that fails is logged, whereas a direct call to Sort throws
  // to the test.
  static void ClickHeader(const ListViewManager& view, int column) {
    view.headerElements[static_cast<std::size_t>(column)]->GetComponent<rt::Button>()->Click();
  }
  // Which of a header element's icons show: "asc", "desc", "none" (or "both", which never should).
  static std::string Icons(const ListViewManager& view, int column) {
    const HeaderElement& h = HeaderAt(view, column);
    const bool up = h.sortAscendingIcon->activeSelf(), down = h.sortDescendingIcon->activeSelf();
    return up && down ? "both" : up ? "asc" : down ? "desc" : "none";
  }

  void Frame() { runtime.Step(1.0 / 60.0); }
  // The key stays down after this frame until Release, so a test can hold it while it clicks.
  void Press(rt::KeyCode key) {
    script->Press(key);
    Frame();
  }
  void Release(rt::KeyCode key) {
    script->Release(key);
    Frame();
  }

  // Gives the message of a standard exception, or an empty string if the action finishes, so
  // comparing with a message also proves that something was thrown.
  static std::string ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  rt::TestRuntime runtime;
  rt::ScriptedInput* script = nullptr;
  // Members are built before the constructor's body and before any derived fixture, so the locale
  // is set by the time a list writes its first cell.
  rt::ScopedLocale english{"en_US"};

 private:
  // Runs while `runtime` is being initialised, so the component types are registered before the
  // runtime exists. It is static because the fixture's other members are not built yet.
  static rt::TestRuntimeOptions Registered() {
    rt::RegisterRuntimeComponents();
    RegisterListviewComponents();
    return {};
  }
};

}  // namespace Quorlix::ListView
