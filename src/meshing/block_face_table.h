// What the chunk mesher needs to know of each block type, looked up once per rebuild.
//
// A rebuild asks about the same few ids thousands of times (every voxel and every neighbour of a face).
// Going to the block table each time would cost a component search per face and repeat every complaint
// about a bad id thousands of times, so the first question about an id in a rebuild fills its entry:
// whether it can be drawn at all, its transparency, the texture coordinates of all six faces and, for a
// block drawn with its own mesh, that mesh already turned by the block's rotation.
//
// One table serves every chunk of a runtime; Reset starts a new rebuild and forgets the previous one
// in constant time, so edits to the block table are seen by the next rebuild.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "core/voxel.h"

namespace Voxaria {

// The mesh of a block drawn with its own mesh, ready to be copied into a chunk.
struct CustomBlockMesh {
  enum class State { missing, malformed, ready };
  State state = State::missing;
  std::vector<glm::vec3> vertices;     // turned by the block's rotation, centred on the voxel
  std::vector<glm::vec2> uvs;          // one per vertex, atlas coordinates as they are
  std::vector<std::uint32_t> indices;  // every sub-mesh's triangles, in order
};

struct BlockFaces {
  // False when the id has no block type or its sub-mesh index names no material of the chunk: such a
  // voxel is left out of the mesh and counts as empty for its neighbours. Always false for the empty
  // block itself.
  bool drawable = false;
  bool customMesh = false;
  Transparency transparency = Transparency::solid;
  // What a face beside this voxel sees: its own transparency, or the empty block's when it is not drawn.
  Transparency asNeighbour = Transparency::semiTransparent;
  ColliderType collider = ColliderType::cube;
  int submesh = 0;
  // Per FaceSide, the four corners' texture coordinates in corner order.
  std::array<std::array<glm::vec2, 4>, 6> uv{};
  CustomBlockMesh mesh;  // only for customMesh blocks
};

class BlockFaceTable {
 public:
  // Starts a rebuild for a chunk whose renderer has `materialCount` materials.
  void Reset(int materialCount);
  const BlockFaces& Get(std::uint16_t id) {
    const std::size_t slot = id == kUnloadedVoxel ? 0 : id;
    if (slot < entries_.size()) {
      Entry& entry = entries_[slot];
      if (entry.stamp != stamp_) Fill(slot, entry);
      return entry.faces;
    }
    return OutsideTable(id);
  }
  // The number of ids with a block type slot: every id below it has an entry of its own.
  std::size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint32_t stamp = 0;
    BlockFaces faces;
  };
  void Fill(std::size_t id, Entry& entry);
  static void PrepareCustomMesh(std::size_t id, const Voxel& type, CustomBlockMesh& out);
  const BlockFaces& OutsideTable(std::uint16_t id);
  Transparency EmptyBlockTransparency();

  std::vector<Entry> entries_;
  std::vector<std::uint16_t> reportedOutside_;  // ids past the table already reported in this rebuild
  BlockFaces outside_;                          // what every id past the table reads as
  std::uint32_t stamp_ = 0;
  int materialCount_ = 0;
  float textureUnit_ = 0.0f;
  float padding_ = 0.0f;
};

}  // namespace Voxaria
