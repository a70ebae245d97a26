#include "meshing/chunk_mesh_creator.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <string>

#include "core/engine.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"

namespace Voxaria {

// ---- the pass's input ----

namespace {

// Where the layer of the neighbour towards `d` lies in the neighbour's own array (same side length), and
// the chunk-local position of its voxel (a, b) for one that has to be read through the walk.
struct LayerPlace {
  std::ptrdiff_t offset;
  std::ptrdiff_t stepA;
  std::ptrdiff_t stepB;
  Index (*local)(int a, int b, int side);
};

LayerPlace PlaceOf(Direction d, int side) {
  const std::ptrdiff_t s = side, last = side - 1;
  switch (d) {
    case Direction::up:
      return {0, 1, s * s, [](int a, int b, int n) { return Index(a, n, b); }};
    case Direction::down:
      return {last * s, 1, s * s, [](int a, int b, int) { return Index(a, -1, b); }};
    case Direction::right:
      return {0, s, s * s, [](int a, int b, int n) { return Index(n, a, b); }};
    case Direction::left:
      return {last, s, s * s, [](int a, int b, int) { return Index(-1, a, b); }};
    case Direction::forward:
      return {0, 1, s, [](int a, int b, int n) { return Index(a, b, n); }};
    case Direction::back:
      break;
  }
  return {last * s * s, 1, s, [](int a, int b, int) { return Index(a, b, -1); }};
}

NeighbourLayer LayerTowards(const Chunk& chunk, Direction d, std::vector<std::uint16_t>& copy) {
  const Chunk* neighbour = chunk.NeighborChunks[std::size_t(d)].get();
  if (!neighbour) return {};
  const int side = chunk.SideLength();
  const LayerPlace place = PlaceOf(d, side);
  if (neighbour->SideLength() == side && neighbour->VoxelData().size() == chunk.VoxelData().size())
    return {neighbour->VoxelData().data() + place.offset, place.stepA, place.stepB};
  // A neighbour of another size: its layer is read voxel by voxel, as any voxel read past the chunk is.
  copy.resize(std::size_t(side) * std::size_t(side));
  for (int b = 0; b < side; ++b)
    for (int a = 0; a < side; ++a) copy[std::size_t(a + b * side)] = chunk.GetVoxel(place.local(a, b, side));
  return {copy.data(), 1, side};
}

}  // namespace

ChunkMeshInput GatherMeshInput(const Chunk& chunk, MeshPassScratch& scratch) {
  ChunkMeshInput input;
  input.voxels = chunk.VoxelData();
  input.side = chunk.SideLength();
  input.bound = input.side;
  if (input.side < 1) return input;
  for (std::size_t d = 0; d < input.neighbours.size(); ++d)
    input.neighbours[d] = LayerTowards(chunk, static_cast<Direction>(d), scratch.copiedLayers[d]);
  return input;
}

// ---- a rebuild ----

void ChunkMeshCreator::RebuildMesh() {
  if (!initialized) Initialize();
  if (!chunk) {
    rt::Log::Error("Voxaria: ChunkMeshCreator on {} has no chunk beside it; no mesh built.", object().name);
    return;
  }
  DestroyChildren();
  chunk->GetNeighbors();
  BuildMeshData();
  const std::shared_ptr<rt::Mesh> target = OwnRenderMesh();
  if (!target) {
    // The render geometry has nowhere to go, but the blocks can still be stood on and pointed at.
    WriteColliders();
    return lists.Clear();
  }
  // Most chunks of a world are open sky or buried rock: writing their nothing again would only make the
  // renderer and the physics world look at them.
  if (NothingToWrite() && HoldsNothing(*target)) return lists.Clear();
  ApplyMeshData(*target);
}

bool ChunkMeshCreator::NothingToWrite() const {
  return lists.spilled.empty() && lists.renderVertices.empty() && lists.colliderVertices.empty() &&
         lists.noCollideVertices.empty();
}

// The containers and the no-collide child went at the rebuild's start; what is left is the chunk's own
// mesh and, when this rebuild writes colliders, its solid collider.
bool ChunkMeshCreator::HoldsNothing(const rt::Mesh& target) const {
  if (!target.Empty()) return false;
  if (!generateColliders_) return true;
  const auto* collider = Own(collider_);
  return collider && (!collider->sharedMesh || collider->sharedMesh->Empty());
}

template <class T>
T* ChunkMeshCreator::Own(rt::Handle<T>& kept) const {
  if (T* component = kept.get()) return component;
  T* component = GetComponent<T>();
  if (component) kept = rt::Handle<T>(component);
  return component;
}

void ChunkMeshCreator::Initialize() {
  chunk = rt::Handle<Chunk>(GetComponent<Chunk>());
  sideLength = chunk ? chunk->SideLength() : 0;
  const auto* renderer = Own(renderer_);
  const std::size_t materials = renderer ? renderer->sharedMaterials.size() : 0;
  lists.submeshTriangles.assign(materials, {});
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
  MeshPassScratch& scratch = passScratch.get();
  ChunkMeshInput input = GatherMeshInput(*source, scratch);
  // The pass reads the array directly, so it never runs past the chunk's own side.
  input.bound = std::min(sideLength, source->SideLength());
  input.showBorderFaces = Engine::ShowBorderFaces;
  input.generateColliders = generateColliders_;
  PrepareCube(scratch);
  input.cubeVertices = scratch.cubeVertices;
  input.cubeIndices = scratch.cubeIndices;
  lists.Start(lists.submeshTriangles.size());
  ReserveLikeLastRebuild();
  BlockFaceTable& table = blockFaces.get();
  table.StartRebuild(static_cast<int>(lists.submeshTriangles.size()));
  BuildChunkMeshLists(input, table, scratch, lists);
  WriteSpilled();
  if (lists.skippedCount > 0) ReportSkipped();
}

void ChunkMeshCreator::PrepareCube(MeshPassScratch& scratch) {
  if (!Cube) {
    // One unit cube serves every chunk of the runtime that was not given a cube of its own.
    std::shared_ptr<rt::Mesh>& shared = unitCube.get();
    if (!shared) shared = rt::MakeCubeMesh();
    Cube = shared;
  }
  scratch.cubeVertices = Cube->vertices();
  scratch.cubeIndices.clear();
  for (int sub = 0; sub < Cube->SubMeshCount(); ++sub) {
    const std::vector<std::uint32_t>& triangles = Cube->GetTriangles(sub);
    scratch.cubeIndices.insert(scratch.cubeIndices.end(), triangles.begin(), triangles.end());
  }
}

void ChunkMeshCreator::ReserveLikeLastRebuild() {
  lists.renderVertices.reserve(lastVertexCount_);
  lists.renderUVs.reserve(lastVertexCount_);
  lists.renderNormals.reserve(lastVertexCount_);
  for (std::size_t i = 0; i < lists.submeshTriangles.size() && i < lastTriangleCounts_.size(); ++i)
    lists.submeshTriangles[i].reserve(lastTriangleCounts_[i]);
  lists.colliderVertices.reserve(lastColliderVertexCount_);
  lists.colliderTriangles.reserve(lastColliderIndexCount_);
}

void ChunkMeshCreator::ReportSkipped() const {
  rt::Log::Error(
      "Voxaria: Chunk {}: left out {} voxels whose id has no block type or whose sub-mesh index names no material of "
      "the chunk (ids {}).",
      chunk->ChunkIndex.ToString(), lists.skippedCount, fmt::join(lists.skippedIds, ", "));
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

// ---- the mesh writes ----

void ChunkMeshCreator::WriteSpilled() {
  for (std::size_t i = 0; i < lists.spilled.size(); ++i) {
    rt::Object* container = MakeMeshContainer();
    if (!container) return KeepSpilledInOwnMesh(i);
    auto mesh = std::make_shared<rt::Mesh>();
    container->GetComponent<rt::MeshFilter>()->sharedMesh = mesh;
    WriteRenderMesh(*mesh, std::move(lists.spilled[i]));
  }
  lists.spilled.clear();
}

// Our meshes index with 32 bits, so the chunk's own mesh can hold what no container took: nothing is
// lost, the chunk only draws as one larger mesh. The geometry goes in front of the lists in its order.
void ChunkMeshCreator::KeepSpilledInOwnMesh(std::size_t firstKept) {
  RenderLists kept;
  kept.triangles.resize(lists.submeshTriangles.size());
  const auto append = [&kept](const RenderLists& part) {
    const auto base = static_cast<std::uint32_t>(kept.vertices.size());
    kept.vertices.insert(kept.vertices.end(), part.vertices.begin(), part.vertices.end());
    kept.uvs.insert(kept.uvs.end(), part.uvs.begin(), part.uvs.end());
    kept.normals.insert(kept.normals.end(), part.normals.begin(), part.normals.end());
    kept.bounds.Take(part.bounds.low, part.bounds.high);
    for (std::size_t s = 0; s < part.triangles.size() && s < kept.triangles.size(); ++s)
      for (const std::uint32_t index : part.triangles[s]) kept.triangles[s].push_back(index + base);
  };
  for (std::size_t i = firstKept; i < lists.spilled.size(); ++i) append(lists.spilled[i]);
  append({std::move(lists.renderVertices), std::move(lists.renderUVs), std::move(lists.renderNormals),
          std::move(lists.submeshTriangles), lists.renderBounds});
  lists.spilled.clear();
  lists.renderVertexCount = static_cast<int>(kept.vertices.size());
  lists.renderVertices = std::move(kept.vertices);
  lists.renderUVs = std::move(kept.uvs);
  lists.renderNormals = std::move(kept.normals);
  lists.renderBounds = kept.bounds;
  lists.submeshTriangles = std::move(kept.triangles);
}

rt::Object* ChunkMeshCreator::MakeMeshContainer() {
  const rt::Object* containerTemplate = chunk ? chunk->MeshContainer.get() : nullptr;
  const std::string where = chunk ? chunk->ChunkIndex.ToString() : object().name;
  if (!containerTemplate) {
    rt::Log::Error(
        "Voxaria: Chunk {} needs a mesh container for more than {} vertices, but its MeshContainer template is not "
        "set; it keeps them in its own mesh.",
        where, ChunkMeshLists::kSpillAfterFaceAbove);
    return nullptr;
  }
  if (!containerTemplate->GetComponent<rt::MeshFilter>()) {
    rt::Log::Error(
        "Voxaria: Chunk {}: its MeshContainer template has no mesh filter; the chunk keeps every vertex in its own "
        "mesh.",
        where);
    return nullptr;
  }
  rt::Object& container = runtime().Instantiate(*containerTemplate, transform().position(), transform().rotation());
  container.SetParent(&object(), true);
  return &container;
}

std::shared_ptr<rt::Mesh> ChunkMeshCreator::OwnRenderMesh() {
  auto* filter = Own(filter_);
  if (!filter) {
    rt::Log::Error("Voxaria: Chunk {} has no mesh filter; its mesh is not written.", chunk->ChunkIndex.ToString());
    return nullptr;
  }
  // Chunks made from one template would otherwise share a mesh: each gets its own on its first build.
  if (!filter->sharedMesh) filter->sharedMesh = std::make_shared<rt::Mesh>();
  return filter->sharedMesh;
}

void ChunkMeshCreator::ApplyMeshData(rt::Mesh& target) {
  lastVertexCount_ = lists.renderVertices.size();
  lastTriangleCounts_.resize(lists.submeshTriangles.size());
  for (std::size_t i = 0; i < lists.submeshTriangles.size(); ++i)
    lastTriangleCounts_[i] = lists.submeshTriangles[i].size();
  WriteRenderMesh(target, {std::move(lists.renderVertices), std::move(lists.renderUVs), std::move(lists.renderNormals),
                           std::move(lists.submeshTriangles), lists.renderBounds});
  lists.submeshTriangles.assign(lastTriangleCounts_.size(), {});
  WriteColliders();
  lists.Clear();
}

void ChunkMeshCreator::WriteRenderMesh(rt::Mesh& target, RenderLists geometry) {
  target.Clear();
  // The lists are moved, not copied: the mesh keeps the arrays and the next rebuild reserves new ones.
  target.SetVertices(std::move(geometry.vertices));
  const auto* renderer = Own(renderer_);
  target.SetSubMeshCount(renderer ? static_cast<int>(renderer->sharedMaterials.size()) : 0);
  // The pass made every index against these vertices, and each face's normal is the face's own.
  for (std::size_t i = 0; i < geometry.triangles.size(); ++i)
    target.SetTrianglesTrusted(std::move(geometry.triangles[i]), static_cast<int>(i));
  target.SetUVs(std::move(geometry.uvs));
  target.SetNormals(std::move(geometry.normals));
  // The renderer culls by these bounds, and our meshes do not track them by themselves: the pass gathered
  // them face by face, as a search of the vertices would find them.
  target.SetBounds(target.Empty() ? rt::Bounds{} : rt::Bounds::FromMinMax(geometry.bounds.low, geometry.bounds.high));
}

void ChunkMeshCreator::WriteColliders() {
  // With colliders off the chunk's collider keeps what it has; the children went at the rebuild's start.
  if (!generateColliders_) return;
  // Collision reads only the triangles: no normals, and no bounds (the physics world keeps its own).
  lastColliderVertexCount_ = lists.colliderVertices.size();
  lastColliderIndexCount_ = lists.colliderTriangles.size();
  auto solid = std::make_shared<rt::Mesh>();
  solid->name = "collider";
  solid->SetVertices(std::move(lists.colliderVertices));
  solid->SetTrianglesTrusted(std::move(lists.colliderTriangles), 0);
  if (auto* collider = Own(collider_))
    collider->SetMesh(std::move(solid));  // taken in now, inside the mesh queue's work budget
  else
    rt::Log::Error("Voxaria: Chunk {} has no mesh collider; nothing can stand on its blocks.",
                   chunk->ChunkIndex.ToString());
  if (lists.noCollideVertices.empty()) {
    if (rt::Object* old = noCollideObject.get()) runtime().Destroy(*old);
    return;
  }
  auto walkThrough = std::make_shared<rt::Mesh>();
  walkThrough->name = "no-collide collider";
  walkThrough->SetVertices(std::move(lists.noCollideVertices));
  walkThrough->SetTrianglesTrusted(std::move(lists.noCollideTriangles), 0);
  WriteNoCollideChild(std::move(walkThrough));
}

void ChunkMeshCreator::WriteNoCollideChild(std::shared_ptr<rt::Mesh> mesh) {
  const rt::Object* colliderTemplate = chunk->ChunkCollider.get();
  if (!colliderTemplate || !colliderTemplate->GetComponent<rt::MeshCollider>()) {
    rt::Log::Error("Voxaria: Chunk {}{}; the blocks without collision in it cannot be pointed at.",
                   chunk->ChunkIndex.ToString(),
                   (colliderTemplate ? ": its ChunkCollider template has no mesh collider"
                                     : ": its ChunkCollider template is not set"));
    return;
  }
  rt::Object& child = runtime().Instantiate(*colliderTemplate, transform().position(), transform().rotation());
  child.SetParent(&object(), true);
  noCollideObject = rt::Handle<rt::Object>(child);
  child.GetComponent<rt::MeshCollider>()->SetMesh(std::move(mesh));
}

}  // namespace Voxaria
