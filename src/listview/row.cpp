/*
 * Builds a row's cells from the list view's prefab, and afterwards rewrites only their texts and
 * the background colour. Initialize must come first: it finds the list view and creates the cells
 * that the later writes need. Values, cells and column descriptions are matched by index, so
 * rowElements and headerElementInfo must keep the same order. Clicks travel the other way, from a
 * cell through OnSelectionEvent to the list view; the row does not change isSelected itself.
 */
#include "listview/row.h"

#include "listview/cell_format.h"
#include "listview/list_view_errors.h"
#include "listview/row_element.h"
#include "runtime/loop/runtime.h"
#include "runtime/ui/image.h"
#include "runtime/ui/layout_element.h"
#include "runtime/ui/text.h"

namespace Quorlix::ListView {

rt::Text* Row::CellText(const rt::Object& cell) { return cell.GetComponentInChildren<rt::Text>(true); }

std::string Row::FormatField(const rt::Value& value, const std::string& formatString, ColumnDataType dataType) {
  return FormatCell(value, formatString, dataType);
}

void Row::Initialize(const FieldData& fieldData, const rt::Guid& rowGuid) {
  const rt::Object* panel = object().parent();
  const rt::Object* list = panel ? panel->parent() : nullptr;
  listView = list && list->parent() ? list->parent()->GetComponent<ListViewManager>() : nullptr;
  if (!listView) throw ArgumentError("A row must sit three levels below its list view (List/ListPanel/row).");
  transform().localScale = glm::vec3(1.0f);
  background = GetComponent<rt::Image>();
  guid = rowGuid;
  rowElements.clear();
  // The shorter list decides: three values and two columns make two cells.
  for (std::size_t i = 0; i < fieldData.size() && i < listView->headerElementInfo.size(); ++i)
    AddCell(fieldData[i], listView->headerElementInfo[i]);
}

void Row::AddCell(const rt::Value& value, const HeaderElementInfo& column) {
  rt::Object& cell = runtime().Instantiate(*listView->RowElementPrefab, std::nullopt, std::nullopt, &object());
  rowElements.emplace_back(cell);
  cell.transform().localScale = glm::vec3(1.0f);
  rt::Text* text = CellText(cell);
  text->text = FormatField(value, column.formatString, column.dataType);
  text->alignment =
      column.horizontalAlignment == ColumnAlignment::Right ? rt::TextAnchor::MiddleRight : rt::TextAnchor::MiddleLeft;
  cell.GetComponentInChildren<rt::LayoutElement>(true)->preferredWidth = column.preferredWidth;
  // The cell already has this row's object as its parent, which SubscribeToRow relies on to find
  // the Row. A prefab without a RowElement still shows its text but passes on no clicks.
  if (RowElement* element = cell.GetComponent<RowElement>()) element->SubscribeToRow();
}

void Row::SetFields(const FieldData& fieldData, const rt::Guid& rowGuid, bool selected) {
  guid = rowGuid;
  isSelected = selected;
  UpdateSelectionAppearance();
  // Goes by the number of values: with two values and three cells, the third cell keeps its text.
  // WriteCell ignores surplus values.
  for (std::size_t i = 0; i < fieldData.size(); ++i) WriteCell(i, fieldData[i]);
}

void Row::SetFields(const RowFields& entries, const rt::Guid& rowGuid, bool selected) {
  guid = rowGuid;
  isSelected = selected;
  UpdateSelectionAppearance();
  if (!listView) return;
  const std::vector<HeaderElementInfo>& columns = listView->headerElementInfo;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Goes by the columns instead, so model keys that are no column's title are passed over, and a
    // column without a key is written from an empty value rather than keeping its old text.
    const rt::Value* value = entries.Find(columns[i].text);
    WriteCell(i, value ? *value : rt::Value());
  }
}

void Row::WriteCell(std::size_t column, const rt::Value& value) {
  // The cells were counted when the row was made, while the columns belong to the list view, so
  // the index is checked against both.
  if (!listView || column >= rowElements.size() || column >= listView->headerElementInfo.size()) return;
  const rt::Object* cell = rowElements[column].get();
  rt::Text* text = cell ? CellText(*cell) : nullptr;
  if (!text) return;
  const HeaderElementInfo& info = listView->headerElementInfo[column];
  text->text = FormatField(value, info.formatString, info.dataType);
}

void Row::UpdateSelectionAppearance() {
  if (background && listView) background->color = isSelected ? listView->selectedColor : listView->unselectedColor;
}

void Row::OnSelectionEvent() {
  if (listView) listView->OnSelectionEvent(guid, static_cast<std::int32_t>(object().GetSiblingIndex()));
}

}  // namespace Quorlix::ListView
