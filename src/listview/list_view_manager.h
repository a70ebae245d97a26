// The list view: a table widget of the retained user interface, a header of column titles above a panel
// of rows. Every row has a Guid and one value per column; its cells show the values as texts (cell_format.h).
//
// The object tree, made in a scene:
//   list view object            ListViewManager
//     Header                    the header elements (HeaderElement), one per column, in column order
//     List
//       ListPanel               a RectTransform; its children are the row objects in display order
// Rows are copies of RowPrefab (Row, and an Image as background), cells copies of RowElementPrefab
// (RowElement and a Button, with a Text and a LayoutElement on it or below it).
//
// Contents: settings; run-time state; rows (add, remove, update); header and sorting; selection.
// Bad arguments raise the errors of list_view_errors.h; an operation that raises has changed nothing,
// except where a cell's text cannot be written during an update (the model keeps the new values).
#pragma once

#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "listview/header_element_info_field.h"
#include "listview/list_view_types.h"
#include "listview/row_table.h"
#include "listview/selected_rows.h"
#include "listview/selection_event.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/object/object.h"
#include "runtime/text/value.h"

namespace rt {
class RectTransform;
}

namespace Quorlix::ListView {

class Row;
using FieldData = std::vector<rt::Value>;

class ListViewManager : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Quorlix.ListView.ListViewManager";
  static void Describe(rt::FieldTable<ListViewManager>& f) {
    f.Field("headerElementInfo", &ListViewManager::headerElementInfo)
        .Field("rowHeight", &ListViewManager::rowHeight)
        .Field("unselectedColor", &ListViewManager::unselectedColor)
        .Field("selectedColor", &ListViewManager::selectedColor)
        .Field("listSelection", &ListViewManager::listSelection)
        .Field("HeaderElementPrefab", &ListViewManager::HeaderElementPrefab)
        .Field("RowPrefab", &ListViewManager::RowPrefab)
        .Field("RowElementPrefab", &ListViewManager::RowElementPrefab);
  }

  // One event for every list view of the running game: raised after each handled click on a row.
  static inline rt::PerRuntime<SelectionEvent> SelectionChangeEvent;
  static constexpr std::string_view SelectedKey = "__Selected__";
  static constexpr std::string_view GuidKey = "__Guid__";
  static constexpr std::size_t kMaxColumns = 32;

  // ---- settings (from the scene) ----
  std::vector<HeaderElementInfo> headerElementInfo;
  float rowHeight = 26.0f;
  glm::vec4 unselectedColor{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 selectedColor{0.1f, 0.1f, 0.1f, 0.4f};
  ListSelectionMode listSelection = ListSelectionMode::Many;
  rt::Handle<rt::Object> HeaderElementPrefab;  // kept for the scene; no operation reads it
  rt::Handle<rt::Object> RowPrefab;
  rt::Handle<rt::Object> RowElementPrefab;

  // ---- run-time state ----
  std::vector<rt::Handle<rt::Object>> headerElements;
  std::unordered_map<rt::Guid, rt::Handle<rt::Object>> rowObjects;
  RowTable listData;
  rt::Handle<rt::Object> header;
  rt::Handle<rt::Object> listPanel;
  rt::Handle<rt::RectTransform> listPanelRect;
  bool shiftDown = false;
  std::vector<std::int32_t> shiftDownSelections;

  // Binds the header, then finds the header and the panel and destroys the header elements left unbound.
  void OnCreate() override;
  // Shift tracking for range selection.
  void OnUpdate() override;

  // ---- rows ----
  // Everything is checked before any object is made: the number of values, the Guid, the columns' titles,
  // every cell's text. A new row shows at the bottom, whatever the last sort.
  void AddRow(const FieldData& fieldData);
  void AddRow(const FieldData& fieldData, const rt::Guid& guid);
  // The row leaves the panel at once; its objects are destroyed at the end of the frame.
  void Remove(const rt::Guid& guid);
  void RemoveAt(std::int32_t position);
  void RemoveSelected();
  // Replaces every column value.
  void UpdateRow(const rt::Guid& guid, const FieldData& fieldData);
  void UpdateRow(std::int32_t position, const FieldData& fieldData);
  // Puts each entry into the row's model; keys that are no column are kept but shown nowhere. A
  // "__Selected__" entry must be a truth value and a "__Guid__" entry the row's own Guid.
  void UpdateRow(const rt::Guid& guid, const RowFields& entries);
  void UpdateRow(std::int32_t position, const RowFields& entries);
  void UpdateRowField(const rt::Guid& guid, std::string_view key, const rt::Value& value);
  void UpdateRowField(std::int32_t position, std::string_view key, const rt::Value& value);
  // The Guid of the row displayed at `position` (0: the top row).
  rt::Guid GetGuidAtIndex(std::int32_t position) const;

  // ---- header and sorting ----
  // Checks the columns (at most 32, distinct titles) and binds header element i to column i; the header
  // elements beyond the columns become inactive. Stops quietly at a missing header element.
  void BindHeader();
  // Orders the rows by a column's values (row_sort.h) and shows the sort on the header. Refused with
  // nothing moved: a name that is no column's, a row without a value, values without an order.
  void Sort(std::string_view column);
  void Sort(std::string_view column, bool ascending);

  // ---- selection (no event) ----
  void SetRowSelection(const rt::Guid& guid, bool selected);
  void SetRowSelection(std::int32_t position, bool selected);
  void SelectAll();
  void DeselectAll();
  // The selected rows' Guids in the row model's order, collected at the first advance.
  SelectedRows Selected();
  // A click on a row, by `listSelection`; then the selection-change event (not in mode None).
  void OnSelectionEvent(const rt::Guid& guid, std::int32_t position);

 private:
  void ResizeListPanel();
  void CheckNewRow(const FieldData& fieldData, const rt::Guid& guid) const;
  void CheckFieldCount(const FieldData& fieldData) const;
  void CheckReservedEntry(const rt::Guid& guid, std::string_view key, const rt::Value& value) const;
  RowFields& ModelOf(const rt::Guid& guid);
  Row& RowOf(const rt::Guid& guid);
  void RewriteRow(const rt::Guid& guid);
  bool IsSelectedInModel(const RowFields& fields) const;
  std::int32_t rowCount() const;
  void ApplyShiftClick(const rt::Guid& guid, std::int32_t position);
  void ShowSortOnHeader(std::string_view column, bool ascending);
  void PlaceRowsInOrder(const std::vector<rt::Guid>& order);
};

}  // namespace Quorlix::ListView
