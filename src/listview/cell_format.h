// The text of one cell: a value written by its column's data type and format string.
//
// | data type                                  | no format string      | with a format string              |
// | String                                     | the text; none: ""    | the same                          |
// | Bool                                       | the default text      | the same                          |
// | Int, Float, Double, DateTime               | the default text      | an Int32, Single, Double or       |
// |                                            |                       | DateTime formatted with it        |
// | TimeSpan                                   | the default text      | a TimeSpan in its default text    |
//
// Where a kind is named the value must be of exactly that kind (InvalidCastError); a String column refuses
// anything but a text. No value fails (NullValueError) everywhere but in a String column. Numbers and
// dates follow the current locale; a format string outside the dialect raises rt::FormatError.
#pragma once

#include <string>
#include <string_view>

#include "listview/list_view_types.h"
#include "runtime/text/value.h"

namespace Quorlix::ListView {

std::string FormatCell(const rt::Value& value, std::string_view formatString, ColumnDataType dataType);

}  // namespace Quorlix::ListView
