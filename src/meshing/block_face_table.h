// What the chunk mesher needs to know of each block type, worked out once per world.
//
// A rebuild asks about the same few ids thousands of times (every voxel and every neighbour of a face),
// and a world rebuilds thousands of chunks from the same block table. Going to the block table each time
// would cost a component search per face and repeat every complaint about a bad id thousands of times, so
// the first question about an id fills its entry: whether it can be drawn at all, its transparency, the
// texture coordinates of all six faces and, for a block drawn with its own mesh, that mesh already turned
// by the block's rotation, with its normals.
//
// The entry is kept for the next rebuilds. The block table is a designer's data and does not change while
// a world runs, but a new world brings a new one and tools and tests edit block types in place, so the
// first question about an id in each rebuild compares what the entry was made from (the table's object,
// its Voxel component and the fields the entry reads) with what is there now, and fills it again when
// anything differs. That check costs a few comparisons, where a fill costs seven block-table look-ups.
// An entry whose fill reported something (a missing type, an unknown transparency, missing textures, a
// malformed mesh) is filled again by every rebuild, so the report comes once per rebuild, as before.
//
// One table serves every chunk of a runtime, one rebuild at a time.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "core/voxel.h"
#include "runtime/object/handle.h"

namespace Voxaria {

// The mesh of a block drawn with its own mesh, ready to be copied into a chunk.
struct CustomBlockMesh {
  enum class State { missing, malformed, ready };
  State state = State::missing;
  std::vector<glm::vec3> vertices;     // turned by the block's rotation, centred on the voxel
  std::vector<glm::vec2> uvs;          // one per vertex, atlas coordinates as they are
  std::vector<glm::vec3> normals;      // one per vertex, from the turned triangles
  std::vector<std::uint32_t> indices;  // every sub-mesh's triangles, in order
  glm::vec3 low{0.0f}, high{0.0f};     // the vertices' lowest and highest coordinates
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
  // Starts a rebuild for a chunk whose renderer has `materialCount` materials. Entries made for another
  // material count, texture unit or padding, or before the empty block changed, are dropped here.
  void StartRebuild(int materialCount);
  const BlockFaces& Get(std::uint16_t id) {
    const std::size_t slot = id == kUnloadedVoxel ? 0 : id;
    if (slot < entries_.size()) {
      Entry& entry = entries_[slot];
      if (entry.checked != rebuild_) Check(slot, entry);
      return entry.faces;
    }
    return OutsideTable(id);
  }
  // The number of ids with a block type slot: every id below it has an entry of its own.
  std::size_t Size() const { return entries_.size(); }

 private:
  // What an entry was filled from: a fill is still good while all of it is the same.
  struct Source {
    rt::Handle<rt::Object> block;
    rt::Handle<Voxel> type;
    ColliderType collider = ColliderType::cube;
    bool customMesh = false;
    bool customSides = false;
    std::shared_ptr<rt::Mesh> mesh;
    std::uint64_t meshVersion = 0;
    MeshRotation rotation = MeshRotation::none;
    int submesh = 0;
    std::vector<glm::vec2> texture;
    Transparency transparency = Transparency::solid;

    bool SameAs(const Voxel& now) const;
    void Take(const Voxel& now);
  };
  struct Entry {
    std::uint32_t checked = 0;  // the rebuild that last found the entry good
    bool filled = false;
    bool refillEachRebuild = false;
    Source source;
    BlockFaces faces;
  };

  void Check(std::size_t id, Entry& entry);
  bool StillGood(std::size_t id, const Entry& entry) const;
  void Fill(std::size_t id, Entry& entry);
  void FillFaces(std::size_t id, const Voxel* type, Entry& entry);
  static bool PrepareCustomMesh(std::size_t id, const Voxel& type, CustomBlockMesh& out);
  const BlockFaces& OutsideTable(std::uint16_t id);
  Transparency EmptyBlockTransparency();
  void ForgetAllButTheEmptyBlock();

  std::vector<Entry> entries_;
  const std::vector<rt::Handle<rt::Object>>* blocks_ = nullptr;  // the block table of the current rebuild
  std::vector<std::uint16_t> reportedOutside_;                   // ids past the table reported in this rebuild
  BlockFaces outside_;                                           // what every id past the table reads as
  std::uint32_t rebuild_ = 0;
  int materialCount_ = -1;
  float textureUnit_ = 0.0f;
  float padding_ = 0.0f;
  Transparency emptyTransparency_ = Transparency::semiTransparent;  // what empty space is, for this rebuild
};

}  // namespace Voxaria
