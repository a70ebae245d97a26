// The errors the list view raises for bad arguments and settings. Each carries a fixed message; callers
// that catch ListViewError catch them all.
#pragma once

#include <stdexcept>
#include <string>

namespace Quorlix::ListView {

struct ListViewError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A wrong number of values, a Guid already in the table, a reserved key misused, an unsorted column.
struct ArgumentError : ListViewError {
  using ListViewError::ListViewError;
};
// A Guid or a column that the table does not have.
struct KeyNotFoundError : ListViewError {
  using ListViewError::ListViewError;
};
// A display position outside the rows.
struct ArgumentOutOfRangeError : ListViewError {
  using ListViewError::ListViewError;
};
// A value of a kind its column cannot show.
struct InvalidCastError : ListViewError {
  using ListViewError::ListViewError;
};
// No value where its column needs one.
struct NullValueError : ListViewError {
  using ListViewError::ListViewError;
};
// A request the operation does not offer (restarting an enumeration).
struct NotSupportedError : ListViewError {
  using ListViewError::ListViewError;
};

inline constexpr const char* kFieldCountMessage = "fieldData does not match the size of the table!";

}  // namespace Quorlix::ListView
