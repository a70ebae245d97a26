#include "meshing/chunk_mesh_creator.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/engine.h"
#include "runtime/log/log.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"

namespace Voxaria {

namespace {

// Faces reach 0.0001 past the cube's edges within their own plane (kEdge) while lying exactly on its
// surface (kHalf), so neighbouring faces overlap a little and no hairline gaps show between them.
constexpr float kEdge = 0.5001f;
constexpr float kHalf = 0.5f;

// Corner offsets from the voxel's centre, per FaceSide, in corner order. For every side
// (corner 1 - corner 0) x (corner 3 - corner 0) points out of the block, and on the four side faces
// corners 0 and 1 are the upper edge.
const std::array<std::array<glm::vec3, 4>, 6> kCorners = {{
    {{{-kEdge, kHalf, kEdge}, {kEdge, kHalf, kEdge}, {kEdge, kHalf, -kEdge}, {-kEdge, kHalf, -kEdge}}},      // up
    {{{-kEdge, -kHalf, -kEdge}, {kEdge, -kHalf, -kEdge}, {kEdge, -kHalf, kEdge}, {-kEdge, -kHalf, kEdge}}},  // down
    {{{kHalf, kEdge, -kEdge}, {kHalf, kEdge, kEdge}, {kHalf, -kEdge, kEdge}, {kHalf, -kEdge, -kEdge}}},      // right
    {{{-kHalf, kEdge, kEdge}, {-kHalf, kEdge, -kEdge}, {-kHalf, -kEdge, -kEdge}, {-kHalf, -kEdge, kEdge}}},  // left
    {{{kEdge, kEdge, kHalf}, {-kEdge, kEdge, kHalf}, {-kEdge, -kEdge, kHalf}, {kEdge, -kEdge, kHalf}}},      // forward
    {{{-kEdge, kEdge, -kHalf}, {kEdge, kEdge, -kHalf}, {kEdge, -kEdge, -kHalf}, {-kEdge, -kEdge, -kHalf}}},  // back
}};

struct Step {
  int x, y, z;
};
// Indexed by Direction (and FaceSide, which shares its numbers).
constexpr std::array<Step, 6> kSteps = {{{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};

// The order in which a cube's faces enter the mesh.
constexpr std::array<int, 6> kFaceOrder = {int(FaceSide::forward), int(FaceSide::back),  int(FaceSide::up),
                                           int(FaceSide::down),    int(FaceSide::right), int(FaceSide::left)};

// kDrawn[own][neighbour]: a solid or semi-transparent block shows every face that does not touch a solid
// block; a transparent block shows every face that does not touch a transparent block.
constexpr bool kDrawn[3][3] = {
    {false, true, true},  // solid
    {false, true, true},  // semiTransparent
    {true, true, false},  // transparent
};

}  // namespace

// ---- the voxel loop ----

// The locals of one rebuild's voxel loop: the statics and the chunk's storage are read once here, since
// every access to a per-runtime static costs a look-up and the loop runs S³ times.
struct ChunkMeshCreator::VoxelPass {
  ChunkMeshCreator& creator;
  const Chunk& chunk;
  BlockFaceTable& table;
  const std::uint16_t* voxels;
  int side;
  int squared;
  bool showBorderFaces;
  std::vector<std::uint16_t> skippedIds;
  int skippedCount = 0;

  void Run(int bound) {
    for (int x = 0; x < bound; ++x)
      for (int y = 0; y < bound; ++y)
        for (int z = 0; z < bound; ++z) Voxel(x, y, z);
  }

  void Voxel(int x, int y, int z) {
    const std::uint16_t id = voxels[x + y * side + z * squared];
    if (id == 0) return;
    const BlockFaces& block = table.Get(id);
    if (!block.drawable) return Skip(id);
    // Custom-mesh blocks are drawn with their own mesh, which the mesher does not add yet.
    if (block.customMesh) return;
    for (const int face : kFaceOrder)
      if (IsFaceExposed(x, y, z, face, block.transparency)) creator.AddFaceQuad(block, face, x, y, z);
    // Blocks of collider type none get their voxel cube in the no-collide collider here, once colliders exist.
  }

  // Inside the chunk the neighbour is read straight from the array; only border faces walk.
  std::uint16_t NeighbourId(int x, int y, int z) const {
    const bool inside = unsigned(x) < unsigned(side) && unsigned(y) < unsigned(side) && unsigned(z) < unsigned(side);
    return inside ? voxels[x + y * side + z * squared] : chunk.GetVoxel(x, y, z);
  }

  bool IsFaceExposed(int x, int y, int z, int direction, Transparency own) {
    const Step& step = kSteps[std::size_t(direction)];
    const std::uint16_t neighbour = NeighbourId(x + step.x, y + step.y, z + step.z);
    // A missing neighbour chunk: the face may be drawn over later, but a face looking up is always drawn
    // so that the world is never seen from above with holes in it.
    if (neighbour == kUnloadedVoxel) return showBorderFaces || direction == int(Direction::up);
    return kDrawn[int(own)][int(table.Get(neighbour).asNeighbour)];
  }

  void Skip(std::uint16_t id) {
    ++skippedCount;
    if (std::find(skippedIds.begin(), skippedIds.end(), id) == skippedIds.end()) skippedIds.push_back(id);
  }
};

// ---- a rebuild ----

void ChunkMeshCreator::RebuildMesh() {
  if (!initialized) Initialize();
  if (!chunk) {
    rt::Log::Error("Voxaria: ChunkMeshCreator on " + object().name + " has no chunk beside it; no mesh built.");
    return;
  }
  DestroyChildren();
  chunk->GetNeighbors();
  BuildMeshData();
  const std::shared_ptr<rt::Mesh> target = OwnRenderMesh();
  if (!target) return ClearMeshData();
  ApplyMeshData(*target);
}

void ChunkMeshCreator::Initialize() {
  chunk = rt::Handle<Chunk>(GetComponent<Chunk>());
  sideLength = chunk ? chunk->SideLength() : 0;
  const auto* renderer = GetComponent<rt::MeshRenderer>();
  const std::size_t materials = renderer ? renderer->sharedMaterials.size() : 0;
  submeshTriangles.assign(materials, {});
  lastTriangleCounts_.assign(materials, 0);
  initialized = true;
}

void ChunkMeshCreator::DestroyChildren() {
  // Earlier mesh containers and the earlier no-collide child; removal happens at the end of the frame.
  for (const auto& child : object().children()) runtime().Destroy(*child);
}

void ChunkMeshCreator::BuildMeshData() {
  const Chunk* source = chunk.get();
  if (!source) return;
  ReserveLikeLastRebuild();
  BlockFaceTable& table = blockFaces.get();
  table.Reset(static_cast<int>(submeshTriangles.size()));
  VoxelPass pass{*this,
                 *source,
                 table,
                 source->VoxelData().data(),
                 source->SideLength(),
                 source->squaredSideLength(),
                 Engine::ShowBorderFaces,
                 {},
                 0};
  // The loop reads the array directly, so it never runs past the chunk's own side.
  pass.Run(std::min(sideLength, source->SideLength()));
  if (pass.skippedCount > 0) ReportSkipped(pass.skippedIds, pass.skippedCount);
}

void ChunkMeshCreator::ReserveLikeLastRebuild() {
  renderVertices.reserve(lastVertexCount_);
  renderUVs.reserve(lastVertexCount_);
  for (std::size_t i = 0; i < submeshTriangles.size() && i < lastTriangleCounts_.size(); ++i)
    submeshTriangles[i].reserve(lastTriangleCounts_[i]);
}

void ChunkMeshCreator::ReportSkipped(const std::vector<std::uint16_t>& skippedIds, int skippedCount) const {
  std::string ids;
  for (const std::uint16_t id : skippedIds) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
  rt::Log::Error("Voxaria: Chunk " + chunk->ChunkIndex.ToString() + ": left out " + std::to_string(skippedCount) +
                 " voxels whose id has no block type or whose sub-mesh index names no material of the chunk (ids " +
                 ids + ").");
}

bool ChunkMeshCreator::CheckAllAdjacent(int x, int y, int z) const {
  const Chunk* source = chunk.get();
  if (!source) return false;
  for (int direction = 0; direction < 6; ++direction) {
    const Index neighbour = source->GetAdjacentIndex(x, y, z, static_cast<Direction>(direction));
    const Voxel* type = Engine::GetVoxelType(source->GetVoxel(neighbour));
    if (!type || type->VTransparency != Transparency::solid) return false;
  }
  return true;
}

// ---- one face ----

void ChunkMeshCreator::AddFaceQuad(const BlockFaces& block, int side, int x, int y, int z) {
  const glm::vec3 centre{float(x), float(y), float(z)};
  for (const glm::vec3& corner : kCorners[std::size_t(side)]) renderVertices.push_back(centre + corner);
  // The face's collider quad joins the solid collider here for collider type cube, once colliders exist.
  for (const glm::vec2& uv : block.uv[std::size_t(side)]) renderUVs.push_back(uv);
  std::vector<std::uint32_t>& list = submeshTriangles[std::size_t(block.submesh)];
  const auto b = static_cast<std::uint32_t>(renderVertexCount);
  for (const std::uint32_t index : {b, b + 1, b + 3, b + 1, b + 2, b + 3}) list.push_back(index);
  renderVertexCount += 4;
  // Past 65530 render vertices the geometry so far moves into a mesh container here, once containers exist.
}

// ---- the mesh write ----

std::shared_ptr<rt::Mesh> ChunkMeshCreator::OwnRenderMesh() {
  auto* filter = GetComponent<rt::MeshFilter>();
  if (!filter) {
    rt::Log::Error("Voxaria: Chunk " + chunk->ChunkIndex.ToString() + " has no mesh filter; its mesh is not written.");
    return nullptr;
  }
  // Chunks made from one template would otherwise share a mesh: each gets its own on its first build.
  if (!filter->sharedMesh) filter->sharedMesh = std::make_shared<rt::Mesh>();
  return filter->sharedMesh;
}

void ChunkMeshCreator::ApplyMeshData(rt::Mesh& target) {
  lastVertexCount_ = renderVertices.size();
  lastTriangleCounts_.resize(submeshTriangles.size());
  for (std::size_t i = 0; i < submeshTriangles.size(); ++i) lastTriangleCounts_[i] = submeshTriangles[i].size();

  target.Clear();
  // The lists are moved, not copied: the mesh keeps the arrays and the next rebuild reserves new ones.
  target.SetVertices(std::move(renderVertices));
  const auto* renderer = GetComponent<rt::MeshRenderer>();
  target.SetSubMeshCount(renderer ? static_cast<int>(renderer->sharedMaterials.size()) : 0);
  for (std::size_t i = 0; i < submeshTriangles.size(); ++i)
    target.SetTriangles(std::move(submeshTriangles[i]), static_cast<int>(i));
  target.SetUVs(std::move(renderUVs));
  target.RecalculateNormals();
  // The collider meshes are written here, once colliders exist.
  ClearMeshData();
}

void ChunkMeshCreator::ClearMeshData() {
  renderVertices.clear();
  renderUVs.clear();
  for (auto& list : submeshTriangles) list.clear();
  colliderVertices.clear();
  colliderTriangles.clear();
  noCollideVertices.clear();
  noCollideTriangles.clear();
  renderVertexCount = 0;
  colliderVertexCount = 0;
  noCollideVertexCount = 0;
}

}  // namespace Voxaria
