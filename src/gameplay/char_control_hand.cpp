// What the hand shows: the block put in it (a small textured cube, or the block's own mesh) and the hand
// items that T steps through and a swing shows.
#include "core/engine.h"
#include "gameplay/char_control.h"
#include "meshing/cube_face.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/render/mesh.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"

namespace Voxaria {

namespace {

// Where the held block sits in the space of Hand, and how large it is there.
constexpr glm::vec3 kHeldBlockPosition(-0.43f, -1.27f, -1.62f);
constexpr glm::vec3 kHeldBlockScale(5.0f);

}  // namespace

rt::MeshRenderer* CharControl::CurrentItem() const {
  if (currentItem < 0 || currentItem >= int(ItemInHand.size())) return nullptr;
  return ItemInHand[std::size_t(currentItem)].get();
}

void CharControl::ShowCurrentItem(bool on) const {
  if (rt::MeshRenderer* item = CurrentItem()) item->SetEnabled(on);
}

void CharControl::ShowHeldBlock(bool on) const {
  const rt::Object* held = lastObjectOnHand.get();
  if (rt::MeshRenderer* renderer = held ? held->GetComponent<rt::MeshRenderer>() : nullptr) renderer->SetEnabled(on);
}

void CharControl::ChangeItem() {
  const int count = int(ItemInHand.size());
  if (count == 0) return;
  ShowHeldBlock(false);
  ShowCurrentItem(false);
  currentItem = currentItem < count - 1 ? std::clamp(currentItem + 1, 0, count - 1) : 0;
  ShowCurrentItem(true);
}

void CharControl::ChangeBlockOnHand(std::uint16_t blockId) {
  const Voxel* type = Engine::GetVoxelType(blockId);  // reports an id without a block type
  if (!type) {
    rt::Log::Warning("Voxaria: Block {} has no block type; the hand keeps what it holds.", blockId);
    return;
  }
  if (rt::Object* previous = lastObjectOnHand.get()) runtime().Destroy(*previous);
  ShowCurrentItem(false);
  heldMeshVertices = {};
  heldMeshUVs = {};
  for (std::vector<std::uint32_t>& list : heldMeshTriangles) list.clear();
  heldMeshVertexCount = 0;
  MakeHeldObject(type->VCustomMesh ? type->VMesh : BuildHeldMesh(blockId, *type));
  lastIDBlock = blockId;
}

// Every face goes into the first triangle list, which the held block's one material draws, whatever the
// block's sub-mesh in a chunk.
void CharControl::AddHeldBlockFace(std::uint16_t blockId, FaceSide side) {
  if (heldMeshTriangles.empty()) heldMeshTriangles.emplace_back();
  std::vector<std::uint32_t>& list = heldMeshTriangles.front();
  for (const glm::vec3& corner : kCubeFaceCorners[std::size_t(side)]) heldMeshVertices.push_back(corner);
  for (const glm::vec2& uv :
       CubeFaceUVs(Engine::GetTextureOffset(blockId, side), Engine::TextureUnit, Engine::TexturePadding))
    heldMeshUVs.push_back(uv);
  const auto b = std::uint32_t(heldMeshVertexCount);
  for (const std::uint32_t index : {b, b + 1, b + 3, b + 1, b + 2, b + 3}) list.push_back(index);
  heldMeshVertexCount += 4;
}

std::shared_ptr<rt::Mesh> CharControl::BuildHeldMesh(std::uint16_t blockId, const Voxel& /*type*/) {
  for (int side = 0; side < 6; ++side) AddHeldBlockFace(blockId, static_cast<FaceSide>(side));
  auto mesh = std::make_shared<rt::Mesh>();
  mesh->name = "ScriptedMesh";
  mesh->SetVertices(heldMeshVertices);
  mesh->SetUVs(heldMeshUVs);
  mesh->SetSubMeshCount(int(heldMeshTriangles.size()));
  for (std::size_t i = 0; i < heldMeshTriangles.size(); ++i) mesh->SetTriangles(heldMeshTriangles[i], int(i));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

// Made at the origin without rotation and put under Hand keeping that world orientation.
void CharControl::MakeHeldObject(const std::shared_ptr<rt::Mesh>& mesh) {
  rt::Object& block = runtime().CreateObject("Block");
  lastObjectOnHand = rt::Handle<rt::Object>(&block);
  if (rt::Object* hand = Hand.get()) block.SetParent(hand, true);
  block.transform().localPosition = kHeldBlockPosition;
  block.transform().localScale = kHeldBlockScale;
  block.AddComponent<rt::MeshFilter>().sharedMesh = mesh;
  const std::shared_ptr<rt::Material> material = block.AddComponent<rt::MeshRenderer>().material();
  material->shader = "Mobile/Diffuse";
  material->mainTexture = texture;
  material->alphaCutout = true;  // leaves and plants show their holes; whole blocks are not affected
}

}  // namespace Voxaria
