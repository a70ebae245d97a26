/*
 * Turns a cell's value into text or raises a list view error. FormatCell settles String columns,
 * missing values and default texts itself and hands the rest to Typed, which demands the column's
 * exact kind through Expect.
 */
#include "listview/cell_format.h"

#include <fmt/format.h>

#include "listview/list_view_errors.h"
#include "runtime/locale/format.h"

namespace Quorlix::ListView {
namespace {

template <class T>
const T& Expect(const rt::Value& value, rt::ValueKind kind) {
  const T* v = value.As<T>();
  // Nothing is converted between kinds: a Double 3.0 in an Int column with a format string ends
  // here, not as "3".
  if (!v)
    throw InvalidCastError(
        fmt::format("Unable to cast a value of type {} to {}.", rt::KindName(value.kind()), rt::KindName(kind)));
  return *v;
}

std::string Typed(const rt::Value& value, std::string_view format, ColumnDataType dataType) {
  switch (dataType) {
    case ColumnDataType::Int:
      return rt::FormatNumber(Expect<std::int32_t>(value, rt::ValueKind::Int32), format);
    case ColumnDataType::Float:
      return rt::FormatNumber(Expect<float>(value, rt::ValueKind::Float), format);
    case ColumnDataType::Double:
      return rt::FormatNumber(Expect<double>(value, rt::ValueKind::Double), format);
    case ColumnDataType::DateTime:
      return rt::FormatDateTime(Expect<rt::DateTime>(value, rt::ValueKind::DateTime), format);
    case ColumnDataType::TimeSpan:  // the format string is not applied to time spans
      return Expect<rt::TimeSpan>(value, rt::ValueKind::TimeSpan).ToString();
    default:
      return rt::DefaultText(value);
  }
}

}  // namespace

std::string FormatCell(const rt::Value& value, std::string_view formatString, ColumnDataType dataType) {
  // String is handled before the none check because there a missing value is an empty text, not an
  // error.
  if (dataType == ColumnDataType::String)
    return value.isNone() ? std::string() : Expect<std::string>(value, rt::ValueKind::Text);
  if (value.isNone()) throw NullValueError("Value cannot be null.");
  // Bool and String columns are settled by this point, so Typed has no case for them.
  if (dataType == ColumnDataType::Bool || formatString.empty()) return rt::DefaultText(value);
  return Typed(value, formatString, dataType);
}

}  // namespace Quorlix::ListView
