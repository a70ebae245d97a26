// The player's controller: walking, jumping, the inventory panel on Escape (and an advertisement on every
// third press), the hand items, and, as the player's block event handler, the rules by which the pointer
// changes, places and removes blocks, the marker on the looked-at block and the block held in the hand.
//
// Contents:
//   fields and set-up                    char_control.cpp
//   per-frame step, panel, movement      char_control.cpp
//   pointer rules, swing, block events   char_control_blocks.cpp
//   held block and hand items            char_control_hand.cpp
//
// The player's controller publishes itself in `charControlScript` when it starts. Block templates may
// carry this component too, as the handler of their blocks' events; their temporary copies never start,
// so they never take the player's place there.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "core/voxel.h"
#include "core/voxel_events.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/object/handle.h"
#include "runtime/object/object.h"

namespace rt {
class Animator;
class MeshRenderer;
class Rigidbody;
class Texture;
}  // namespace rt

namespace Voxaria {

class CharControl : public VoxelEvents {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.CharControl";
  static void Describe(rt::FieldTable<CharControl>& f);

  // ---- tuning the rules use ----
  static constexpr float kJumpSpeed = 5.0f;
  static constexpr float kStillVerticalSpeed = 0.5f;  // a jump starts while |vertical speed| is below this
  static constexpr float kTapSeconds = 0.15f;
  static constexpr float kSwingAfterSeconds = 1.0f;
  static constexpr float kMovedHoldSeconds = -20.0f;
  static constexpr float kNearestPlacement = 1.5f;
  static constexpr float kSwingReach = 5.0f;
  static constexpr int kAdvertisementTypes = 131;  // an interstitial or a non-skippable video
  static constexpr std::uint16_t kLamp = 7;
  static constexpr std::uint16_t kLitLamp = 70;
  static constexpr std::uint16_t kGrassTuft = 8;
  static constexpr std::uint16_t kFern = 134;
  static constexpr std::uint16_t kNeverSwings = 100;
  static constexpr std::uint16_t kDirt = 1;
  static constexpr std::uint16_t kGrass = 2;

  // ---- the held block's mesh while it is built ----
  std::vector<glm::vec3> heldMeshVertices;
  std::vector<glm::vec2> heldMeshUVs;
  std::vector<std::vector<std::uint32_t>> heldMeshTriangles;
  int heldMeshVertexCount = 0;
  rt::Handle<rt::Object> lastObjectOnHand;  // the held block's object under Hand
  std::uint16_t lastIDBlock = 0;            // what a tap places

  // ---- editor-set ----
  rt::Handle<rt::Object> Inventory;     // the inventory panel
  rt::Handle<rt::Animator> animator;    // the hand's: integer "shoot_type", trigger "shoot"
  rt::Handle<rt::Rigidbody> rigidBody;  // found on the own object at start
  float speed = 0.0f;                   // units per second forward for "Vertical" 1
  float rotationSpeed = 0.0f;           // units per second sideways for "Horizontal" 1
  rt::Handle<rt::Object> Hand;          // parent of the held block
  std::vector<rt::Handle<rt::MeshRenderer>> ItemInHand;
  std::shared_ptr<rt::Texture> texture;  // the block atlas: the held block and the inventory's icons

  int currentItem = 0;
  int escapeAdInterval = 2;  // presses that pass without an advertisement before one is asked for
  int escapeCount = 0;
  bool isInvOpened = false;
  bool isSwinging = false;
  float secs = 0.0f;  // the pointer hold timer

  // The player's controller; none before it starts and once it is destroyed.
  static inline rt::PerRuntime<rt::Handle<CharControl>> charControlScript;
  // Whether the player's inventory panel is open; closed when there is no player's controller.
  static bool InventoryOpen();

  void OnStart() override;
  void OnUpdate() override;

  void setActiveInventory(bool active);

  // ---- block events (the player's pointer, and block templates' copies) ----
  void OnMouseUp(int mouseButton, const VoxelInfo& voxelInfo) override;
  void OnLook(const VoxelInfo& voxelInfo) override;
  void OnBlockEnter(rt::Object& enteringObject, const VoxelInfo& voxelInfo) override;
  void OnMouseDown(int mouseButton, const VoxelInfo& voxelInfo) override;
  void OnBlockDestroy(const VoxelInfo& voxelInfo) override;
  void OnBlockPlace(const VoxelInfo& voxelInfo) override;
  void OnMouseHold(int mouseButton, const VoxelInfo& voxelInfo) override;

  // ---- the hand ----
  void PlayAttackAnimation(bool shoot, int shootType);
  void OnSwing();
  // Puts block `blockId` in the hand and makes it what a tap places; an id without a block type keeps
  // the hand as it is.
  void ChangeBlockOnHand(std::uint16_t blockId);
  void ChangeItem();

 private:
  void ReportMissingReferences() const;
  void CountEscapeForAdvertisement();
  void Move();
  static bool PlayerMovesOrLooks();
  void Tap(const VoxelInfo& voxelInfo);
  void AddHeldBlockFace(std::uint16_t blockId, FaceSide side);
  std::shared_ptr<rt::Mesh> BuildHeldMesh(std::uint16_t blockId, const Voxel& type);
  void MakeHeldObject(const std::shared_ptr<rt::Mesh>& mesh);
  rt::MeshRenderer* CurrentItem() const;
  void ShowCurrentItem(bool on) const;
  void ShowHeldBlock(bool on) const;
};

}  // namespace Voxaria
