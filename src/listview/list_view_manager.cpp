/*
 * Keeps a table's data and its row objects in step. Each row lives twice under one Guid, as a
 * model in listData and as an object in rowObjects, while the panel's child order alone decides
 * display positions. Calls that take a position translate it to a Guid first, and changes then go
 * to both the model and the row. Header clicks arrive at Sort, which reorders the panel's children
 * but not the model. Row clicks arrive at OnSelectionEvent, which relies on the Shift state that
 * OnUpdate refreshes every frame.
 */
#include "listview/list_view_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "listview/cell_format.h"
#include "listview/header_element.h"
#include "listview/list_view_errors.h"
#include "listview/row.h"
#include "listview/row_element.h"
#include "listview/row_sort.h"
#include "runtime/input/input.h"
#include "runtime/locale/collator.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/ui/button.h"
#include "runtime/ui/image.h"
#include "runtime/ui/layout_element.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/text.h"

namespace Quorlix::ListView {
namespace {

// Being noreturn, it lets callers use the iterator or pointer they tested without a further
// branch.
[[noreturn]] void NotInTable(const rt::Guid& guid) {
  throw KeyNotFoundError(fmt::format("The row {} is not in the list view.", guid.ToString()));
}

// A template with the parts the list view relies on, checked before a row is made from it.
void CheckTemplates(const rt::Object* rowPrefab, const rt::Object* cellPrefab) {
  // The Row and Image must sit on the template's root; AddRow uses the Row of the copy without
  // testing it again.
  if (!rowPrefab || !rowPrefab->GetComponent<Row>() || !rowPrefab->GetComponent<rt::Image>())
    throw ArgumentError("RowPrefab must be set and carry a Row and an Image.");
  if (!cellPrefab || !cellPrefab->GetComponent<RowElement>() || !cellPrefab->GetComponent<rt::Button>() ||
      !Row::CellText(*cellPrefab) || !cellPrefab->GetComponentInChildren<rt::LayoutElement>(true))
    throw ArgumentError("RowElementPrefab must be set and carry a RowElement, a Button, a Text and a LayoutElement.");
}

}  // namespace

// ---- creation and the frame ----

void ListViewManager::OnCreate() {
  // There is no scene editor to bind the header when the settings change: it is bound once, here.
  try {
    // A bad column setup is logged rather than passed on, so the list view still finds its panel
    // below.
    BindHeader();
  } catch (const ListViewError& e) {
    rt::Log::Error("ListView {}: {}", object().name, e.what());
  }
  // Looked up again because BindHeader raises before its own lookups when there are too many
  // columns.
  header = object().Find("Header");
  listPanel = object().Find("List/ListPanel");
  listPanelRect = listPanel ? listPanel->GetComponent<rt::RectTransform>() : nullptr;
  if (!listPanelRect)
    rt::Log::Error("ListView {}: no List/ListPanel with a RectTransform; rows cannot be added", object().name);
  if (!header) return;
  // BindHeader leaves only bound elements active, so an inactive child here is one without a
  // column. Destruction waits for the end of the frame, which keeps the indices steady during the
  // loop.
  for (std::size_t i = 0; i < header->childCount(); ++i)
    if (rt::Object* child = header->GetChild(i); !child->activeSelf()) runtime().Destroy(*child);
}

void ListViewManager::OnUpdate() {
  using rt::KeyCode;
  shiftDown = rt::Input::GetKey(KeyCode::LeftShift) || rt::Input::GetKey(KeyCode::RightShift);
  // Releasing either Shift key ends the range, even if the other is still held; the next
  // Shift-click starts a new one.
  if (rt::Input::GetKeyUp(KeyCode::LeftShift) || rt::Input::GetKeyUp(KeyCode::RightShift)) shiftDownSelections.clear();
}

// ---- rows ----

void ListViewManager::AddRow(const FieldData& fieldData) { AddRow(fieldData, rt::Guid::NewGuid()); }

void ListViewManager::AddRow(const FieldData& fieldData, const rt::Guid& guid) {
  // Must come first: the steps below use the templates, the panel and fieldData[i] without testing
  // them.
  CheckNewRow(fieldData, guid);
  rt::Object& rowObject = runtime().Instantiate(*RowPrefab, std::nullopt, std::nullopt, listPanel.get());
  rowObjects.emplace(guid, rt::Handle<rt::Object>(rowObject));
  rowObject.GetComponent<Row>()->Initialize(fieldData, guid);
  // The height follows from rowObjects.size(), so the new entry has to be in the map by now.
  ResizeListPanel();
  RowFields fields;
  for (std::size_t i = 0; i < headerElementInfo.size(); ++i) fields.Put(headerElementInfo[i].text, fieldData[i]);
  // Written after the columns; CheckNewRow has refused columns with these titles, so neither entry
  // can overwrite a cell's value.
  fields.Put(SelectedKey, false);
  fields.Put(GuidKey, guid);
  listData.Add(guid, std::move(fields));
}

void ListViewManager::CheckNewRow(const FieldData& fieldData, const rt::Guid& guid) const {
  // The count is checked first because the last loop indexes the columns by the position of the
  // value.
  CheckFieldCount(fieldData);
  if (listData.Contains(guid))
    throw ArgumentError(fmt::format("A row with the Guid {} is already in the list view.", guid.ToString()));
  for (const HeaderElementInfo& column : headerElementInfo)
    if (column.text == SelectedKey || column.text == GuidKey)
      throw ArgumentError(fmt::format("A column may not be titled {}: the row model keeps it.", column.text));
  if (!listPanelRect) throw ArgumentError("The list view has no List/ListPanel to hold rows.");
  CheckTemplates(RowPrefab.get(), RowElementPrefab.get());
  // Every cell must be writable before the row exists: a failed add leaves nothing behind.
  for (std::size_t i = 0; i < fieldData.size(); ++i)
    FormatCell(fieldData[i], headerElementInfo[i].formatString, headerElementInfo[i].dataType);
}

void ListViewManager::CheckFieldCount(const FieldData& fieldData) const {
  if (fieldData.size() != headerElementInfo.size()) throw ArgumentError(kFieldCountMessage);
}

void ListViewManager::Remove(const rt::Guid& guid) {
  // A Guid that is not in the map raises before anything is touched.
  const auto it = rowObjects.find(guid);
  if (it == rowObjects.end()) NotInTable(guid);
  // An object already destroyed elsewhere is skipped, but its map entry and model are still
  // dropped.
  if (rt::Object* rowObject = it->second.get()) {
    // Out of the panel now, so positions, sorting and ranges in this frame see only living rows.
    rowObject->SetActive(false);
    rowObject->SetParent(nullptr, false);
    runtime().Destroy(*rowObject);
  }
  rowObjects.erase(it);
  listData.Remove(guid);
  ResizeListPanel();
}

void ListViewManager::RemoveAt(std::int32_t position) { Remove(GetGuidAtIndex(position)); }

void ListViewManager::RemoveSelected() {
  // The Guids are gathered into a list of their own before the first removal, so Remove can erase
  // from the model while this loop runs.
  for (const rt::Guid& guid : Selected()) Remove(guid);
}

void ListViewManager::UpdateRow(const rt::Guid& guid, const FieldData& fieldData) {
  CheckFieldCount(fieldData);
  RowFields& fields = ModelOf(guid);
  // Only column entries are replaced; the selection entry stays, so an updated row keeps its
  // selection.
  for (std::size_t i = 0; i < headerElementInfo.size(); ++i) fields.Put(headerElementInfo[i].text, fieldData[i]);
  RowOf(guid).SetFields(fieldData, guid, IsSelectedInModel(fields));
}

void ListViewManager::UpdateRow(std::int32_t position, const FieldData& fieldData) {
  UpdateRow(GetGuidAtIndex(position), fieldData);
}

void ListViewManager::UpdateRow(const rt::Guid& guid, const RowFields& entries) {
  RowFields& fields = ModelOf(guid);
  // Two passes on purpose: a refused entry raises before the first Put, so the model is never left
  // half updated.
  for (const auto& [key, value] : entries.entries()) CheckReservedEntry(guid, key, value);
  for (const auto& [key, value] : entries.entries()) fields.Put(key, value);
  RewriteRow(guid);
}

void ListViewManager::UpdateRow(std::int32_t position, const RowFields& entries) {
  UpdateRow(GetGuidAtIndex(position), entries);
}

void ListViewManager::UpdateRowField(const rt::Guid& guid, std::string_view key, const rt::Value& value) {
  RowFields& fields = ModelOf(guid);
  // Checked before Put, since the model would otherwise keep a selection entry that is no truth
  // value or a foreign Guid.
  CheckReservedEntry(guid, key, value);
  fields.Put(key, value);
  RewriteRow(guid);
}

void ListViewManager::UpdateRowField(std::int32_t position, std::string_view key, const rt::Value& value) {
  UpdateRowField(GetGuidAtIndex(position), key, value);
}

// The model's selection and Guid must stay a truth value and the row's own Guid.
void ListViewManager::CheckReservedEntry(const rt::Guid& guid, std::string_view key, const rt::Value& value) const {
  if (key == SelectedKey && value.kind() != rt::ValueKind::Bool)
    throw ArgumentError(fmt::format("{} must be a truth value, not a {}.", SelectedKey, rt::KindName(value.kind())));
  // Putting the row's own Guid back is allowed, so a complete copy of a model can be passed to
  // UpdateRow.
  if (key == GuidKey && value != rt::Value(guid))
    throw ArgumentError(fmt::format("{} of row {} cannot change.", GuidKey, guid.ToString()));
}

// Redraws from the whole model, not just the changed entries, so the columns that were not named
// keep their values.
void ListViewManager::RewriteRow(const rt::Guid& guid) {
  const RowFields& fields = ModelOf(guid);
  RowOf(guid).SetFields(fields, guid, IsSelectedInModel(fields));
}

rt::Guid ListViewManager::GetGuidAtIndex(std::int32_t position) const {
  // With 5 rows, 0 to 4 pass. Without a panel rowCount() is 0 and every position is refused, so
  // the panel is not dereferenced below.
  if (position < 0 || position >= rowCount())
    throw ArgumentOutOfRangeError(fmt::format("Position {} is outside the list view's {} rows.", position, rowCount()));
  const Row* row = listPanel->GetChild(static_cast<std::size_t>(position))->GetComponent<Row>();
  if (!row) throw ArgumentError(fmt::format("The object at position {} is not a row.", position));
  return row->guid;
}

void ListViewManager::ResizeListPanel() {
  // Counts map entries, not children: 3 rows at the default height of 26 give 78. Call it after
  // every change to rowObjects.
  if (listPanelRect) listPanelRect->sizeDelta.y = static_cast<float>(rowObjects.size()) * rowHeight;
}

// The reference leads to the stored model itself, so a Put through it changes the table.
RowFields& ListViewManager::ModelOf(const rt::Guid& guid) {
  RowFields* fields = listData.Find(guid);
  if (!fields) NotInTable(guid);
  return *fields;
}

Row& ListViewManager::RowOf(const rt::Guid& guid) {
  const auto it = rowObjects.find(guid);
  // No map entry, a destroyed object and an object without a Row all end in the same
  // KeyNotFoundError.
  Row* row = it == rowObjects.end() || !it->second ? nullptr : it->second->GetComponent<Row>();
  if (!row) NotInTable(guid);
  return *row;
}

bool ListViewManager::IsSelectedInModel(const RowFields& fields) const {
  const rt::Value* selected = fields.Find(SelectedKey);
  // A missing entry or one that is not a truth value counts as unselected.
  return selected && selected->As<bool>() && *selected->As<bool>();
}

std::int32_t ListViewManager::rowCount() const {
  return listPanel ? static_cast<std::int32_t>(listPanel->childCount()) : 0;
}

// ---- header and sorting ----

void ListViewManager::BindHeader() {
  // Tested before any element is hidden, so too many columns leave the header as it was.
  if (headerElementInfo.size() > kMaxColumns)
    throw ArgumentError("Add additional HeaderElement prefabs as children of Header");
  header = object().Find("Header");
  listPanel = object().Find("List/ListPanel");
  if (!header) {
    rt::Log::Error("ListView {}: no Header child to bind the columns to", object().name);
    return;
  }
  // Everything is hidden first and only bound elements are shown again, so binding once more after
  // columns were dropped hides the surplus.
  for (std::size_t i = 0; i < header->childCount(); ++i) header->GetChild(i)->SetActive(false);
  headerElements.clear();
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = 0; i < headerElementInfo.size(); ++i) {
    const HeaderElementInfo& column = headerElementInfo[i];
    // Titles serve as keys in the row model and as column names for Sort; two equal ones would
    // share a single value.
    if (!seen.insert(column.text).second)
      throw ArgumentError("ListView header elements must have distinct Text properties.");
    rt::Object* element = header->GetChild(i);
    HeaderElement* binding = element ? element->GetComponent<HeaderElement>() : nullptr;
    // With 5 columns and 3 elements the first 3 are bound, and the other columns have no title to
    // click.
    if (!binding) return;  // fewer prepared header elements than columns: the rest stay unbound
    headerElements.emplace_back(*element);
    element->SetActive(true);
    binding->Initialize(column);
  }
}

void ListViewManager::Sort(std::string_view column) { Sort(column, true); }

void ListViewManager::Sort(std::string_view column, bool ascending) {
  const bool known = std::any_of(headerElementInfo.begin(), headerElementInfo.end(),
                                 [column](const HeaderElementInfo& c) { return c.text == column; });
  if (!known) throw KeyNotFoundError(fmt::format("Key not in listview: {}", column));
  // The complete order is worked out before anything moves, and the header changes last. An error
  // while ordering therefore leaves the panel and icons alone, which HeaderElement::SortHandler
  // counts on.
  PlaceRowsInOrder(SortedRowOrder(listData, column, ascending, rt::Collator::Current()));
  ShowSortOnHeader(column, ascending);
}

void ListViewManager::PlaceRowsInOrder(const std::vector<rt::Guid>& order) {
  std::vector<rt::Object*> objects;
  objects.reserve(order.size());
  for (const rt::Guid& guid : order)
    if (rt::Object* o = rowObjects.at(guid).get()) objects.push_back(o);
  listPanel->SetChildOrder(objects);
}

void ListViewManager::ShowSortOnHeader(std::string_view column, bool ascending) {
  if (!header) return;
  // Visits every element, not just the sorted one, to clear the previous icon: sorting "Name"
  // descending gives "Name" false and the others none.
  for (std::size_t i = 0; i < header->childCount(); ++i)
    if (HeaderElement* element = header->GetChild(i)->GetComponent<HeaderElement>())
      element->SetSortState(element->text == column ? std::optional<bool>(ascending) : std::nullopt);
}

// ---- selection ----

void ListViewManager::SetRowSelection(const rt::Guid& guid, bool selected) {
  // Both lookups come before the first write, so an unknown row raises with its selection
  // unchanged. The model, the Row's flag and its look must change together, because clicks read
  // the flag in one mode and the model in another.
  RowFields& fields = ModelOf(guid);
  Row& row = RowOf(guid);
  fields.Put(SelectedKey, selected);
  row.isSelected = selected;
  row.UpdateSelectionAppearance();
}

void ListViewManager::SetRowSelection(std::int32_t position, bool selected) {
  SetRowSelection(GetGuidAtIndex(position), selected);
}

void ListViewManager::SelectAll() {
  // SetRowSelection adds and removes no map entries, so it may be called while iterating over
  // rowObjects.
  for (const auto& [guid, rowObject] : rowObjects) SetRowSelection(guid, true);
}

void ListViewManager::DeselectAll() {
  for (const auto& [guid, rowObject] : rowObjects) SetRowSelection(guid, false);
}

SelectedRows ListViewManager::Selected() {
  return SelectedRows([self = rt::Handle<ListViewManager>(this)] {
    std::vector<rt::Guid> guids;
    // The handle is tested when the Guids are collected; if the list view is gone by then, the
    // result is empty.
    if (!self) return guids;
    for (const auto& [guid, fields] : self->listData)
      if (self->IsSelectedInModel(fields)) guids.push_back(guid);
    return guids;
  });
}

void ListViewManager::OnSelectionEvent(const rt::Guid& guid, std::int32_t position) {
  switch (listSelection) {
    case ListSelectionMode::None:
      return;
    case ListSelectionMode::One: {
      // Read before DeselectAll, after which it would be false for every row. Clicking the
      // selected row thus leaves none selected, while clicking another moves the selection there.
      const bool wasSelected = IsSelectedInModel(ModelOf(guid));  // an unknown row fails before anything changes
      DeselectAll();
      SetRowSelection(guid, !wasSelected);
      break;
    }
    case ListSelectionMode::Many:
      if (shiftDown)
        ApplyShiftClick(guid, position);
      else
        SetRowSelection(guid, !RowOf(guid).isSelected);
      break;
  }
  // Raised after the rows have changed, so a handler that calls Selected() sees the new selection.
  if (SelectionChangeEvent->handlerCount() > 0) SelectionChangeEvent->Raise();
}

// The first Shift-click selects its row; each later one the span between the extreme positions clicked
// since Shift went down, as far as rows exist there now.
void ListViewManager::ApplyShiftClick(const rt::Guid& guid, std::int32_t position) {
  // Positions are stored, not Guids, so sorting or removing rows between two clicks changes which
  // rows the range covers.
  shiftDownSelections.push_back(position);
  if (shiftDownSelections.size() == 1) {
    SetRowSelection(guid, true);
    return;
  }
  // Clicks at 4, 1 and 3 give the span 1 to 4 each time after the first: it can grow but not
  // shrink, and rows are only ever selected here.
  const auto [low, high] = std::minmax_element(shiftDownSelections.begin(), shiftDownSelections.end());
  const std::int32_t first = std::max(*low, 0);
  // Rows may have gone since an earlier click: positions 2 and 9 with 6 rows left select 2 to 5.
  // With no rows last is -1 and the loop does not run.
  const std::int32_t last = std::min(*high, rowCount() - 1);
  for (std::int32_t p = first; p <= last; ++p) SetRowSelection(p, true);
}

}  // namespace Quorlix::ListView
