#include "gameplay/char_control.h"

#include <glm/gtc/quaternion.hpp>

#include "gameplay/inventory_panel.h"
#include "runtime/ads/ads.h"
#include "runtime/anim/animator.h"
#include "runtime/input/input.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/physics/rigidbody.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/render/texture_field.h"

namespace Voxaria {

void CharControl::Describe(rt::FieldTable<CharControl>& f) {
  f.Field("Inventory", &CharControl::Inventory)
      .Field("animator", &CharControl::animator)
      .Field("speed", &CharControl::speed)
      .Field("rotationSpeed", &CharControl::rotationSpeed)
      .Field("Hand", &CharControl::Hand)
      .Field("ItemInHand", &CharControl::ItemInHand)
      .Field("texture", &CharControl::texture)
      .Operation("ChangeItem", &CharControl::ChangeItem)
      .Operation("OnSwing", &CharControl::OnSwing);
}

bool CharControl::InventoryOpen() {
  const CharControl* player = charControlScript->get();
  return player && player->isInvOpened;
}

// Only the player's controller starts: a block template's copy is destroyed in the frame it was made.
void CharControl::OnStart() {
  charControlScript = rt::Handle<CharControl>(this);
  rigidBody = GetComponent<rt::Rigidbody>();
  heldMeshTriangles.emplace_back();
  ReportMissingReferences();
}

// Each reference the controller needs is checked once here; the steps that need a missing one are skipped.
void CharControl::ReportMissingReferences() const {
  const std::string& name = object().name;
  if (!rigidBody)
    rt::Log::Warning("Voxaria: CharControl on \"{}\" has no Rigidbody on its object: it does not move.", name);
  if (!animator)
    rt::Log::Warning(
        "Voxaria: CharControl on \"{}\" has no animator: holding the pointer starts no swing, so no "
        "block is removed.",
        name);
  if (!CurrentItem())
    rt::Log::Warning("Voxaria: CharControl on \"{}\" has no renderer in ItemInHand: the hand shows no item.", name);
  if (!Hand) rt::Log::Warning("Voxaria: CharControl on \"{}\" has no Hand: a held block stays at the origin.", name);
  if (!Inventory) {
    rt::Log::Warning("Voxaria: CharControl on \"{}\" has no Inventory panel: Escape opens nothing.", name);
  } else if (!Inventory->GetComponent<InventoryPanel>()) {
    rt::Log::Warning("Voxaria: The Inventory panel \"{}\" has no inventory component: opening it builds no cells.",
                     Inventory->name);
  }
}

void CharControl::OnUpdate() {
  if (rt::Input::GetKeyDown(rt::KeyCode::Escape)) {
    const rt::Object* panel = Inventory.get();
    setActiveInventory(panel ? !panel->activeSelf() : true);
    CountEscapeForAdvertisement();
  }
  if (!isInvOpened) Move();
  if (rt::Input::GetKeyDown(rt::KeyCode::T)) ChangeItem();
}

// Presses that open the panel and presses that close it count alike.
void CharControl::CountEscapeForAdvertisement() {
  if (escapeCount < escapeAdInterval) {
    ++escapeCount;
    return;
  }
  escapeCount = 0;
  rt::Ads::Show(kAdvertisementTypes);  // whether anything is shown changes nothing here
}

// The axes replace the horizontal velocity outright, along the player's own axes; the vertical speed is
// the body's, except in the frame of a jump. Any vertical speed near rest allows a jump.
void CharControl::Move() {
  rt::Rigidbody* body = rigidBody.get();
  if (!body) return;
  const float forward = rt::Input::GetAxis("Vertical");
  const float sideways = rt::Input::GetAxis("Horizontal");
  const glm::vec3 velocity = body->velocity;
  const glm::vec3 local(sideways * rotationSpeed, velocity.y, forward * speed);
  const glm::vec3 turned = transform().rotation() * local;
  const bool jump = rt::Input::GetKeyDown(rt::KeyCode::Space) && velocity.y > -kStillVerticalSpeed &&
                    velocity.y < kStillVerticalSpeed;
  body->velocity = glm::vec3(turned.x, jump ? kJumpSpeed : velocity.y, turned.z);
}

void CharControl::setActiveInventory(bool active) {
  rt::Object* panel = Inventory.get();
  if (panel) panel->SetActive(active);
  isInvOpened = panel && panel->activeSelf();
  if (!isInvOpened) return;
  if (InventoryPanel* build = panel->GetComponent<InventoryPanel>()) StartTask(build->ChangeInventory());
}

}  // namespace Voxaria
