// The controller as the player's block event handler: the pointer's press, hold and release rules, the
// swing that removes a block, the marker on the looked-at block, and the follow-on rules of placing and
// removing blocks whose template carries this component.
#include <glm/geometric.hpp>

#include "core/chunk.h"
#include "core/engine.h"
#include "core/voxel_info.h"
#include "gameplay/char_control.h"
#include "gameplay/mouse_look.h"
#include "runtime/anim/animator.h"
#include "runtime/input/input.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/render/camera.h"
#include "runtime/render/mesh_renderer.h"

namespace Voxaria {

namespace {

bool Solid(const Voxel* type) { return type && type->VTransparency == Transparency::solid; }

}  // namespace

void CharControl::OnMouseDown(int /*mouseButton*/, const VoxelInfo& /*voxelInfo*/) { secs = 0.0f; }

bool CharControl::PlayerMovesOrLooks() {
  return rt::Input::GetKey(rt::KeyCode::Space) || rt::Input::GetKeyDown(rt::KeyCode::Space) ||
         rt::Input::GetAxis("Vertical") != 0.0f || rt::Input::GetAxis("Horizontal") != 0.0f ||
         MouseLook::translateX.get() != 0.0f || MouseLook::translateY.get() != 0.0f;
}

// A still hold of more than a second starts a swing; moving or looking around spoils the hold. Without an
// animator no swing would ever end, so none starts.
void CharControl::OnMouseHold(int mouseButton, const VoxelInfo& voxelInfo) {
  if (PlayerMovesOrLooks()) {
    secs = kMovedHoldSeconds;
    return;
  }
  secs += runtime().time().deltaTime;
  if (secs > kSwingAfterSeconds && !isInvOpened && mouseButton == 0 && !isSwinging && animator &&
      voxelInfo.GetVoxel() != kNeverSwings) {
    isSwinging = true;
    PlayAttackAnimation(true, 3);
  }
}

void CharControl::OnMouseUp(int /*mouseButton*/, const VoxelInfo& voxelInfo) {
  if (secs > 0.0f && secs < kTapSeconds) Tap(voxelInfo);
  secs = 0.0f;
}

// Lamps switch at any distance; anything else is placed or replaced only beyond arm's length.
void CharControl::Tap(const VoxelInfo& voxelInfo) {
  const std::uint16_t id = voxelInfo.GetVoxel();
  if (id == kLitLamp) return Voxel::ChangeBlock(voxelInfo, kLamp);
  if (id == kLamp) return Voxel::ChangeBlock(voxelInfo, kLitLamp);
  const Chunk* chunk = voxelInfo.chunk.get();
  if (!chunk) return;
  const float distance = glm::distance(chunk->VoxelIndexToPosition(voxelInfo.index), transform().position());
  if (distance <= kNearestPlacement) return;
  if (id == kGrassTuft || id == kFern) return Voxel::ChangeBlock(voxelInfo, lastIDBlock);
  if (!voxelInfo.adjacentIndex) return;  // only a ray cast knows the face in front
  Voxel::PlaceBlock(VoxelInfo(*voxelInfo.adjacentIndex, voxelInfo.chunk), lastIDBlock);
}

void CharControl::PlayAttackAnimation(bool shoot, int shootType) {
  rt::Animator* hand = animator.get();
  if (!hand) return;
  ShowHeldBlock(false);
  ShowCurrentItem(true);
  hand->SetInteger("shoot_type", shootType);
  if (shoot) hand->SetTrigger("shoot");
}

// The swing's hit: a finger lifted by now (the timer back near 0) removes the block under the pointer.
void CharControl::OnSwing() {
  rt::Log::Error("OnSwing");
  if (secs > -kTapSeconds && secs < kTapSeconds) {
    if (const rt::Camera* camera = rt::Camera::main()) {
      const rt::Ray ray = camera->ScreenPointToRay(rt::Input::mousePosition());
      if (const std::optional<VoxelInfo> hit = Engine::VoxelRaycast(ray, kSwingReach, false)) Voxel::DestroyBlock(*hit);
    }
  }
  ShowCurrentItem(false);
  ShowHeldBlock(true);
  if (rt::Animator* hand = animator.get()) hand->SetInteger("shoot_type", 0);
  isSwinging = false;
}

void CharControl::OnLook(const VoxelInfo& voxelInfo) {
  rt::Object* marker = runtime().Find("selected block graphics");
  const Chunk* chunk = voxelInfo.chunk.get();
  if (!marker || !chunk) return;
  marker->transform().SetPosition(chunk->VoxelIndexToPosition(voxelInfo.index));
  if (rt::MeshRenderer* renderer = marker->GetComponent<rt::MeshRenderer>()) renderer->SetEnabled(true);
  marker->transform().SetRotation(chunk->transform().rotation());
}

void CharControl::OnBlockEnter(rt::Object& /*enteringObject*/, const VoxelInfo& voxelInfo) {
  const Chunk* chunk = voxelInfo.chunk.get();
  if (!chunk) return;
  rt::Log::Info("OnBlockEnter at {} / {}", chunk->ChunkIndex.ToString(), voxelInfo.index.ToString());
}

// Grass covered by a solid block turns to dirt, and a block placed under another becomes dirt. An id
// without a block type (a peer may send any) counts as not solid.
void CharControl::OnBlockPlace(const VoxelInfo& voxelInfo) {
  Chunk* chunk = voxelInfo.chunk.get();
  if (!chunk) return;
  const Index placed = voxelInfo.index;
  const Index below(placed.x, placed.y - 1, placed.z);
  const Index above = chunk->GetAdjacentIndex(placed, Direction::up);
  const auto coverGrassBelow = [&] {
    if (Solid(voxelInfo.GetVoxelType()) && chunk->GetVoxel(below) == kGrass) chunk->SetVoxel(below, kDirt, true);
  };
  coverGrassBelow();
  if (chunk->GetVoxel(above) != 0) chunk->SetVoxel(placed, kDirt, true);
  coverGrassBelow();
}

// Runs while the removed block is still there: a grass tuft standing on it goes with it.
void CharControl::OnBlockDestroy(const VoxelInfo& voxelInfo) {
  Chunk* chunk = voxelInfo.chunk.get();
  if (!chunk) return;
  const Index above(voxelInfo.index.x, voxelInfo.index.y + 1, voxelInfo.index.z);
  if (chunk->GetVoxel(above) == kGrassTuft) chunk->SetVoxel(above, 0, true);
}

}  // namespace Voxaria
