/*
 * Reads a column description from JSON key by key and stops at the first bad one.
 */
#include "listview/header_element_info_field.h"

namespace rt {

bool FieldCodec<Quorlix::ListView::HeaderElementInfo>::Load(const Json& j, Quorlix::ListView::HeaderElementInfo& out,
                                                            LoadContext& ctx) {
  if (!j.is_object()) return false;
  // Reset first, so a key left out yields its default and not what the caller's object held
  // before.
  out = Quorlix::ListView::HeaderElementInfo();
  for (const auto& [key, value] : j.items()) {
    bool ok = false;
    if (key == "text")
      ok = FieldCodec<std::string>::Load(value, out.text, ctx);
    else if (key == "dataType")
      ok = FieldCodec<Quorlix::ListView::ColumnDataType>::Load(value, out.dataType, ctx);
    else if (key == "formatString")
      ok = FieldCodec<std::string>::Load(value, out.formatString, ctx);
    else if (key == "preferredWidth")
      ok = FieldCodec<float>::Load(value, out.preferredWidth, ctx);
    else if (key == "horizontalAlignment")
      ok = FieldCodec<Quorlix::ListView::ColumnAlignment>::Load(value, out.horizontalAlignment, ctx);
    // A successful codec is not enough: a dataType of 7 or a horizontalAlignment of 2 is refused
    // here too. An unknown key arrives with ok still false.
    ok = ok && static_cast<int>(out.dataType) >= 0 && static_cast<int>(out.dataType) <= 6 &&
         static_cast<int>(out.horizontalAlignment) >= 0 && static_cast<int>(out.horizontalAlignment) <= 1;
    if (!ok) {
      // Keys read before the bad one remain in out, so its contents mean nothing after a false
      // result.
      ctx.Error("column description: bad or unknown key \"" + key + "\"");
      return false;
    }
  }
  return true;
}

}  // namespace rt
