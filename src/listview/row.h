// A row of a list view: its Guid, its selection and its cells. The list view makes and drives it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "listview/list_view_manager.h"
#include "runtime/object/object.h"
#include "runtime/text/guid.h"

namespace rt {
class Image;
class Text;
}  // namespace rt

namespace Quorlix::ListView {

class Row : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Quorlix.ListView.Row";

  bool isSelected = false;
  rt::Guid guid;
  std::vector<rt::Handle<rt::Object>> rowElements;  // the cells, in column order
  rt::Handle<ListViewManager> listView;
  rt::Handle<rt::Image> background;

  // Makes one cell per value from the list view three levels up (row, ListPanel, List, list view). Leaves
  // the selection and the background colour as they are.
  void Initialize(const FieldData& fieldData, const rt::Guid& rowGuid);
  // Writes the Guid, the selection and its colours, then every cell's text, from the values in column
  // order or from a model map (by the columns' titles).
  void SetFields(const FieldData& fieldData, const rt::Guid& rowGuid, bool selected);
  void SetFields(const RowFields& entries, const rt::Guid& rowGuid, bool selected);
  // The background shows the list view's selected or unselected colour.
  void UpdateSelectionAppearance();
  // A click on one of the row's cells.
  void OnSelectionEvent();

  // The text element of a cell: the first in depth-first order, the cell itself first.
  static rt::Text* CellText(const rt::Object& cell);

 private:
  static std::string FormatField(const rt::Value& value, const std::string& formatString, ColumnDataType dataType);
  void AddCell(const rt::Value& value, const HeaderElementInfo& column);
  void WriteCell(std::size_t column, const rt::Value& value);
};

}  // namespace Quorlix::ListView
