// What a layout group should make of one child: its preferred and minimum size (a negative value leaves
// that axis to the child's own content), or nothing at all with ignoreLayout.
#pragma once

#include <string_view>

#include "runtime/object/object.h"

namespace rt {

class LayoutElement : public Component {
 public:
  static constexpr std::string_view kTypeName = "LayoutElement";
  static void Describe(FieldTable<LayoutElement>& f) {
    f.Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight);
  }

  bool ignoreLayout = false;
  float minWidth = -1.0f;
  float minHeight = -1.0f;
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
};

}  // namespace rt
