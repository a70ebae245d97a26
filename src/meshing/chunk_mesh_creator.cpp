#include "meshing/chunk_mesh_creator.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/engine.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/physics/mesh_collider.h"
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

// The collider quad of a face: the same corners lying exactly on the cube, so colliders of neighbouring
// blocks meet without overlapping.
const std::array<std::array<glm::vec3, 4>, 6> kColliderCorners = {{
    {{{-kHalf, kHalf, kHalf}, {kHalf, kHalf, kHalf}, {kHalf, kHalf, -kHalf}, {-kHalf, kHalf, -kHalf}}},      // up
    {{{-kHalf, -kHalf, -kHalf}, {kHalf, -kHalf, -kHalf}, {kHalf, -kHalf, kHalf}, {-kHalf, -kHalf, kHalf}}},  // down
    {{{kHalf, kHalf, -kHalf}, {kHalf, kHalf, kHalf}, {kHalf, -kHalf, kHalf}, {kHalf, -kHalf, -kHalf}}},      // right
    {{{-kHalf, kHalf, kHalf}, {-kHalf, kHalf, -kHalf}, {-kHalf, -kHalf, -kHalf}, {-kHalf, -kHalf, kHalf}}},  // left
    {{{kHalf, kHalf, kHalf}, {-kHalf, kHalf, kHalf}, {-kHalf, -kHalf, kHalf}, {kHalf, -kHalf, kHalf}}},      // forward
    {{{-kHalf, kHalf, -kHalf}, {kHalf, kHalf, -kHalf}, {kHalf, -kHalf, -kHalf}, {-kHalf, -kHalf, -kHalf}}},  // back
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

// Appends the two triangles of the quad whose first corner is `base`.
void AppendQuad(std::vector<std::uint32_t>& list, std::uint32_t base) {
  for (const std::uint32_t index : {base, base + 1, base + 3, base + 1, base + 2, base + 3}) list.push_back(index);
}

}  // namespace

// ---- the voxel loop ----

// What a face sees of the voxel beside it: the neighbour's transparency, or that its chunk is not loaded.
constexpr std::uint8_t kUnloadedClass = 3;

// The locals of one rebuild's voxel loop. The statics and the chunk's storage are read once here, since
// every access to a per-runtime static costs a look-up and the loop runs S³ times. Before the loop, what
// every voxel of the chunk and of the one-voxel shell around it shows to its neighbours is written into a
// padded grid, so each face test is one array read; only the shell walks into neighbour chunks.
struct ChunkMeshCreator::VoxelPass {
  VoxelPass(ChunkMeshCreator& owner, const Chunk& source, BlockFaceTable& faces, bool colliders)
      : creator(owner),
        chunk(source),
        table(faces),
        voxels(source.VoxelData().data()),
        side(source.SideLength()),
        squared(source.squaredSideLength()),
        padded(side + 2),
        showBorderFaces(Engine::ShowBorderFaces),
        generateColliders(colliders),
        classes(owner.neighbourClasses_) {}

  ChunkMeshCreator& creator;
  const Chunk& chunk;
  BlockFaceTable& table;
  const std::uint16_t* voxels;
  int side;
  int squared;
  int padded;
  bool showBorderFaces;
  bool generateColliders;
  std::vector<std::uint8_t>& classes;  // (side + 2)³, the shell included
  std::array<int, 6> stride{};         // from a padded cell to its neighbour, per Direction
  // exposed[direction][own][neighbour class]: the face rule with the border rule folded in, so a face
  // test is one read and interior voxels run without unpredictable branches.
  std::array<std::array<std::array<bool, 4>, 3>, 6> exposed{};
  std::uint8_t emptyClass = std::uint8_t(Transparency::semiTransparent);
  std::vector<std::uint16_t> skippedIds;
  int skippedCount = 0;

  void Run(int bound) {
    FoldFaceRule();
    Classify();
    for (int x = 0; x < bound; ++x)
      for (int y = 0; y < bound; ++y)
        for (int z = 0; z < bound; ++z) Voxel(x, y, z);
  }

  // A missing neighbour chunk: the face may be drawn over later, but a face looking up is always drawn
  // so that the world is never seen from above with holes in it.
  void FoldFaceRule() {
    for (int d = 0; d < 6; ++d)
      for (int own = 0; own < 3; ++own) {
        auto& row = exposed[std::size_t(d)][std::size_t(own)];
        for (int n = 0; n < 3; ++n) row[std::size_t(n)] = kDrawn[own][n];
        row[kUnloadedClass] = showBorderFaces || d == int(Direction::up);
      }
  }

  int Cell(int x, int y, int z) const { return (x + 1) + (y + 1) * padded + (z + 1) * padded * padded; }

  void Classify() {
    for (int d = 0; d < 6; ++d)
      stride[std::size_t(d)] =
          kSteps[std::size_t(d)].x + kSteps[std::size_t(d)].y * padded + kSteps[std::size_t(d)].z * padded * padded;
    emptyClass = std::uint8_t(table.Get(0).asNeighbour);
    classes.assign(std::size_t(padded) * std::size_t(padded) * std::size_t(padded), kUnloadedClass);
    std::uint16_t lastId = 0;
    std::uint8_t lastClass = emptyClass;
    for (int z = -1; z <= side; ++z)
      for (int y = -1; y <= side; ++y)
        for (int x = -1; x <= side; ++x) {
          const std::uint16_t id = IdAt(x, y, z);
          if (id != lastId) {
            lastId = id;
            lastClass = id == kUnloadedVoxel ? kUnloadedClass : std::uint8_t(table.Get(id).asNeighbour);
          }
          classes[std::size_t(Cell(x, y, z))] = lastClass;
        }
  }

  // Inside the chunk the voxel is read straight from the array; only the shell walks.
  std::uint16_t IdAt(int x, int y, int z) const {
    const bool inside = unsigned(x) < unsigned(side) && unsigned(y) < unsigned(side) && unsigned(z) < unsigned(side);
    return inside ? voxels[x + y * side + z * squared] : chunk.GetVoxel(x, y, z);
  }

  void Voxel(int x, int y, int z) {
    const std::uint16_t id = voxels[x + y * side + z * squared];
    if (id == 0) return;
    const BlockFaces& block = table.Get(id);
    if (!block.drawable) return Skip(id);
    const std::uint8_t* cell = classes.data() + Cell(x, y, z);
    if (block.customMesh) return CustomBlock(id, block, cell, x, y, z);
    const unsigned faces = ExposedFaces(cell, block.transparency);
    if (faces != 0)
      for (std::size_t k = 0; k < kFaceOrder.size(); ++k)
        if (faces & (1u << k)) creator.AddFaceQuad(block, kFaceOrder[k], x, y, z);
    // A block the player walks through still needs something for the voxel ray cast to hit.
    if (block.collider == ColliderType::none && generateColliders) creator.AddCubeColliderMesh(x, y, z, false);
  }

  // Bit k set: the face kFaceOrder[k] is drawn.
  unsigned ExposedFaces(const std::uint8_t* cell, Transparency own) const {
    unsigned faces = 0;
    for (std::size_t k = 0; k < kFaceOrder.size(); ++k) {
      const auto direction = std::size_t(kFaceOrder[k]);
      faces |= unsigned(exposed[direction][std::size_t(own)][cell[stride[direction]]]) << k;
    }
    return faces;
  }

  // A block with its own mesh is drawn whole unless solid blocks hide it on every side.
  void CustomBlock(std::uint16_t id, const BlockFaces& block, const std::uint8_t* cell, int x, int y, int z) {
    if (!Enclosed(cell)) creator.AddCustomMesh(id, block, x, y, z);
  }

  // A missing neighbour chunk reads as block 0, like every other look-up of 65535.
  bool Enclosed(const std::uint8_t* cell) const {
    for (int direction = 0; direction < 6; ++direction) {
      const std::uint8_t neighbour = cell[stride[std::size_t(direction)]];
      if ((neighbour == kUnloadedClass ? emptyClass : neighbour) != std::uint8_t(Transparency::solid)) return false;
    }
    return true;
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
  if (!target) {
    // The render geometry has nowhere to go, but the blocks can still be stood on and pointed at.
    WriteColliders();
    return ClearMeshData();
  }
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
  generateColliders_ = Engine::GenerateColliders;
  spillRefused_ = false;
  PrepareCube();
  ReserveLikeLastRebuild();
  BlockFaceTable& table = blockFaces.get();
  table.Reset(static_cast<int>(submeshTriangles.size()));
  VoxelPass pass(*this, *source, table, generateColliders_);
  // The loop reads the array directly, so it never runs past the chunk's own side.
  pass.Run(std::min(sideLength, source->SideLength()));
  if (pass.skippedCount > 0) ReportSkipped(pass.skippedIds, pass.skippedCount);
}

void ChunkMeshCreator::PrepareCube() {
  if (!Cube) Cube = rt::MakeCubeMesh();
  cubeVertices_ = Cube->vertices();
  cubeIndices_.clear();
  for (int sub = 0; sub < Cube->SubMeshCount(); ++sub) {
    const std::vector<std::uint32_t>& triangles = Cube->GetTriangles(sub);
    cubeIndices_.insert(cubeIndices_.end(), triangles.begin(), triangles.end());
  }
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
  const bool cubeCollider = block.collider == ColliderType::cube && generateColliders_;
  for (const glm::vec3& corner : kCorners[std::size_t(side)]) renderVertices.push_back(centre + corner);
  if (cubeCollider)
    for (const glm::vec3& corner : kColliderCorners[std::size_t(side)]) colliderVertices.push_back(centre + corner);
  for (const glm::vec2& uv : block.uv[std::size_t(side)]) renderUVs.push_back(uv);
  AppendQuad(submeshTriangles[std::size_t(block.submesh)], static_cast<std::uint32_t>(renderVertexCount));
  if (cubeCollider) {
    AppendQuad(colliderTriangles, static_cast<std::uint32_t>(colliderVertexCount));
    colliderVertexCount += 4;
  }
  renderVertexCount += 4;
  if (renderVertices.size() > kSpillAfterFaceAbove) SpillToMeshContainer();
}

// ---- blocks with their own mesh, voxel-sized colliders ----

void ChunkMeshCreator::AddCustomMesh(std::uint16_t id, const BlockFaces& block, int x, int y, int z) {
  const CustomBlockMesh& mesh = block.mesh;
  if (mesh.state == CustomBlockMesh::State::missing) {
    rt::Log::Error("Voxaria: The voxel id " + std::to_string(id) +
                   " uses a custom mesh, but no mesh has been assigned!");
    return;
  }
  // A malformed mesh was reported when the block's entry was filled for this rebuild.
  if (mesh.state != CustomBlockMesh::State::ready) return;
  // The whole mesh goes into one render mesh: when it would reach the index limit, it starts the next.
  if (!renderVertices.empty() && renderVertices.size() + mesh.vertices.size() >= kVertexIndexLimit)
    SpillToMeshContainer();
  const glm::vec3 centre{float(x), float(y), float(z)};
  const auto base = static_cast<std::uint32_t>(renderVertexCount);
  for (const glm::vec3& v : mesh.vertices) renderVertices.push_back(v + centre);
  renderUVs.insert(renderUVs.end(), mesh.uvs.begin(), mesh.uvs.end());
  std::vector<std::uint32_t>& list = submeshTriangles[std::size_t(block.submesh)];
  for (const std::uint32_t index : mesh.indices) list.push_back(index + base);
  renderVertexCount += static_cast<int>(mesh.vertices.size());
  if (generateColliders_) AddCustomMeshCollider(block, centre, x, y, z);
}

void ChunkMeshCreator::AddCustomMeshCollider(const BlockFaces& block, glm::vec3 centre, int x, int y, int z) {
  switch (block.collider) {
    case ColliderType::cube:
      return AddCubeColliderMesh(x, y, z, true);
    case ColliderType::mesh: {
      // The mesh itself is what the player stands on; the voxel cube lets the ray cast point at the block
      // between the mesh's parts.
      const auto base = static_cast<std::uint32_t>(colliderVertexCount);
      for (const glm::vec3& v : block.mesh.vertices) colliderVertices.push_back(v + centre);
      for (const std::uint32_t index : block.mesh.indices) colliderTriangles.push_back(index + base);
      colliderVertexCount += static_cast<int>(block.mesh.vertices.size());
      return AddCubeColliderMesh(x, y, z, false);
    }
    case ColliderType::none:
      return AddCubeColliderMesh(x, y, z, false);
  }
  // A collider type from a template outside the three: treated as cube, the safe choice for a block.
  AddCubeColliderMesh(x, y, z, true);
}

void ChunkMeshCreator::AddCubeColliderMesh(int x, int y, int z, bool solid) {
  if (cubeVertices_.empty()) PrepareCube();
  std::vector<glm::vec3>& vertices = solid ? colliderVertices : noCollideVertices;
  std::vector<std::uint32_t>& triangles = solid ? colliderTriangles : noCollideTriangles;
  int& counter = solid ? colliderVertexCount : noCollideVertexCount;
  const glm::vec3 centre{float(x), float(y), float(z)};
  for (const glm::vec3& v : cubeVertices_) vertices.push_back(v + centre);
  for (const std::uint32_t index : cubeIndices_) triangles.push_back(index + static_cast<std::uint32_t>(counter));
  counter += static_cast<int>(cubeVertices_.size());
}

// ---- the mesh writes ----

void ChunkMeshCreator::SpillToMeshContainer() {
  if (spillRefused_) return;
  rt::Object* container = MakeMeshContainer();
  if (!container) {
    // Our meshes index with 32 bits, so the chunk's own mesh can hold the rest: nothing is lost, the
    // chunk only draws as one larger mesh.
    spillRefused_ = true;
    return;
  }
  auto mesh = std::make_shared<rt::Mesh>();
  container->GetComponent<rt::MeshFilter>()->sharedMesh = mesh;
  WriteRenderMesh(*mesh);
  ClearRenderData();
}

rt::Object* ChunkMeshCreator::MakeMeshContainer() {
  const rt::Object* containerTemplate = chunk ? chunk->MeshContainer.get() : nullptr;
  const std::string where = "Voxaria: Chunk " + (chunk ? chunk->ChunkIndex.ToString() : object().name);
  if (!containerTemplate) {
    rt::Log::Error(where + " needs a mesh container for more than " + std::to_string(kSpillAfterFaceAbove) +
                   " vertices, but its MeshContainer template is not set; it keeps them in its own mesh.");
    return nullptr;
  }
  if (!containerTemplate->GetComponent<rt::MeshFilter>()) {
    rt::Log::Error(where +
                   ": its MeshContainer template has no mesh filter; the chunk keeps every vertex in its own mesh.");
    return nullptr;
  }
  rt::Object& container = runtime().Instantiate(*containerTemplate, transform().position(), transform().rotation());
  container.SetParent(&object(), true);
  return &container;
}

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
  WriteRenderMesh(target);
  WriteColliders();
  ClearMeshData();
}

void ChunkMeshCreator::WriteRenderMesh(rt::Mesh& target) {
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
  // The renderer culls by these bounds, and our meshes do not track them by themselves.
  target.RecalculateBounds();
}

void ChunkMeshCreator::WriteColliders() {
  // With colliders off the chunk's collider keeps what it has; the children went at the rebuild's start.
  if (!generateColliders_) return;
  auto solid = std::make_shared<rt::Mesh>();
  solid->name = "collider";
  solid->SetVertices(std::move(colliderVertices));
  solid->SetTriangles(std::move(colliderTriangles), 0);
  solid->RecalculateNormals();
  solid->RecalculateBounds();
  if (auto* collider = GetComponent<rt::MeshCollider>())
    collider->sharedMesh = std::move(solid);
  else
    rt::Log::Error("Voxaria: Chunk " + chunk->ChunkIndex.ToString() +
                   " has no mesh collider; nothing can stand on its blocks.");
  if (noCollideVertices.empty()) {
    if (rt::Object* old = noCollideObject.get()) runtime().Destroy(*old);
    return;
  }
  auto walkThrough = std::make_shared<rt::Mesh>();
  walkThrough->name = "no-collide collider";
  walkThrough->SetVertices(std::move(noCollideVertices));
  walkThrough->SetTriangles(std::move(noCollideTriangles), 0);
  walkThrough->RecalculateNormals();
  walkThrough->RecalculateBounds();
  WriteNoCollideChild(std::move(walkThrough));
}

void ChunkMeshCreator::WriteNoCollideChild(std::shared_ptr<rt::Mesh> mesh) {
  const rt::Object* colliderTemplate = chunk->ChunkCollider.get();
  if (!colliderTemplate || !colliderTemplate->GetComponent<rt::MeshCollider>()) {
    rt::Log::Error("Voxaria: Chunk " + chunk->ChunkIndex.ToString() +
                   (colliderTemplate ? ": its ChunkCollider template has no mesh collider"
                                     : ": its ChunkCollider template is not set") +
                   "; the blocks without collision in it cannot be pointed at.");
    return;
  }
  rt::Object& child = runtime().Instantiate(*colliderTemplate, transform().position(), transform().rotation());
  child.SetParent(&object(), true);
  noCollideObject = rt::Handle<rt::Object>(child);
  child.GetComponent<rt::MeshCollider>()->sharedMesh = std::move(mesh);
}

void ChunkMeshCreator::ClearRenderData() {
  renderVertices.clear();
  renderUVs.clear();
  for (auto& list : submeshTriangles) list.clear();
  renderVertexCount = 0;
}

void ChunkMeshCreator::ClearMeshData() {
  ClearRenderData();
  colliderVertices.clear();
  colliderTriangles.clear();
  noCollideVertices.clear();
  noCollideTriangles.clear();
  colliderVertexCount = 0;
  noCollideVertexCount = 0;
}

}  // namespace Voxaria
