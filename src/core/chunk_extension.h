// An extra part of a chunk: a child object of a chunk template (a mesh container, the collider of blocks
// without collision). A ray that meets it counts as meeting the parent chunk. A part without a renderer
// moves to layer 26, which collides with nothing, so it takes part in no physics collision.
#pragma once

#include <string_view>

#include "runtime/object/object.h"

namespace Voxaria {

class ChunkExtension : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ChunkExtension";

  void OnCreate() override;
};

}  // namespace Voxaria
