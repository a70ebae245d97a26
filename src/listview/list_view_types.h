// The list view's enumerations and its column description.
#pragma once

#include <string>

namespace Quorlix::ListView {

// How a column's values become cell texts (see FormatCell). The numbers are those stored in scenes.
enum class ColumnDataType { String = 0, Bool = 1, Int = 2, Float = 3, Double = 4, DateTime = 5, TimeSpan = 6 };
enum class ColumnAlignment { Left = 0, Right = 1 };
// Many: clicks toggle rows, Shift-clicks select ranges; One: at most one row; None: clicks select nothing.
enum class ListSelectionMode { Many = 0, One = 1, None = 2 };

// One column: its title (also its key in the row model), how its values are written and how wide it is.
struct HeaderElementInfo {
  std::string text = "Item0";
  ColumnDataType dataType = ColumnDataType::String;
  std::string formatString;  // empty: none
  float preferredWidth = 150.0f;
  ColumnAlignment horizontalAlignment = ColumnAlignment::Left;
};

}  // namespace Quorlix::ListView
