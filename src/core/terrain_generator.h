// The base of the components that fill a new chunk's voxels when nothing is stored for it.
//
// The chunk template carries exactly one concrete generator. InitializeGenerator makes sure the world has
// a seed, lets the generator write the voxels, and then marks the chunk empty or not and done. A
// generator writes only non-zero ids into a chunk whose voxels start at zero, and must have written
// everything when GenerateVoxelData returns.
#pragma once

#include <string_view>

#include "core/chunk.h"
#include "runtime/object/handle.h"
#include "runtime/object/object.h"

namespace Voxaria {

class TerrainGenerator : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.TerrainGenerator";

  rt::Handle<Chunk> chunk;  // the chunk of the same object, the one to fill
  int seed = 0;             // the world seed

  void InitializeGenerator();
  virtual void GenerateVoxelData() {}

 private:
  static void EnsureWorldSeed();
  void MarkEmptyOrNot(Chunk& target) const;
};

}  // namespace Voxaria
