#include "core/chunk_extension.h"

#include "runtime/render/mesh_renderer.h"

namespace Voxaria {

namespace {
// Reserved for chunk parts; the world start makes it ignore collisions with layers 0 to 30.
constexpr int kNoCollideLayer = 26;
}  // namespace

void ChunkExtension::OnCreate() {
  if (!GetComponent<rt::MeshRenderer>()) object().layer = kNoCollideLayer;
}

}  // namespace Voxaria
