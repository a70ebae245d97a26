// What a chunk needs of its mesh builder: rebuilding the chunk's meshes from its voxels.
//
// The mesher (meshing/chunk_mesh_creator.h) sits beside the Chunk on every chunk object and implements
// this; core only ever calls it through this interface, so it never depends on the layer above it.
#pragma once

#include "runtime/object/object.h"

namespace Voxaria {

class ChunkMeshBuilder : public rt::Component {
 public:
  // Rebuilds the render mesh, its containers and the colliders of the chunk on the same object.
  virtual void RebuildMesh() = 0;
};

}  // namespace Voxaria
