// Column descriptions in scene files: {"text": "Name", "dataType": 0, "formatString": "N2",
// "preferredWidth": 150, "horizontalAlignment": 1}. A key left out keeps its default; any other key, or
// a value of the wrong kind, fails the load with the file's other errors.
#pragma once

#include "listview/list_view_types.h"
#include "runtime/object/component_registry.h"

namespace rt {

template <>
struct FieldCodec<Quorlix::ListView::HeaderElementInfo> {
  static bool Load(const Json& j, Quorlix::ListView::HeaderElementInfo& out, LoadContext& ctx);
  static void Copy(const Quorlix::ListView::HeaderElementInfo& src, Quorlix::ListView::HeaderElementInfo& dst,
                   CloneContext&) {
    dst = src;
  }
};

}  // namespace rt
