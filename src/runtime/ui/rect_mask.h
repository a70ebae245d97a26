// Clips its object's descendants to its rectangle: they are drawn only inside it, and the pointer hits
// them only there. A scroll view's viewport carries one.
#pragma once

#include <string_view>

#include "runtime/object/object.h"

namespace rt {

class RectMask2D : public Component {
 public:
  static constexpr std::string_view kTypeName = "RectMask2D";
};

}  // namespace rt
