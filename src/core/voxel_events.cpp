#include "core/voxel_events.h"

#include <string>

#include "core/engine.h"
#include "core/voxel_info.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

namespace Voxaria {

// ---- the handler base: every event does nothing ----

void VoxelEvents::OnBlockStay(rt::Object& /*stayingObject*/, const VoxelInfo& /*voxelInfo*/) {}
void VoxelEvents::OnMouseUp(int /*mouseButton*/, const VoxelInfo& /*voxelInfo*/) {}
void VoxelEvents::OnLook(const VoxelInfo& /*voxelInfo*/) {}
void VoxelEvents::OnBlockChangeMultiplayer(const VoxelInfo& /*voxelInfo*/, const NetworkPlayer& /*sender*/) {}
void VoxelEvents::OnBlockPlaceMultiplayer(const VoxelInfo& /*voxelInfo*/, const NetworkPlayer& /*sender*/) {}
void VoxelEvents::OnBlockEnter(rt::Object& /*enteringObject*/, const VoxelInfo& /*voxelInfo*/) {}
void VoxelEvents::OnMouseDown(int /*mouseButton*/, const VoxelInfo& /*voxelInfo*/) {}
void VoxelEvents::OnBlockDestroy(const VoxelInfo& /*voxelInfo*/) {}
void VoxelEvents::OnBlockChange(const VoxelInfo& /*voxelInfo*/) {}
void VoxelEvents::OnBlockPlace(const VoxelInfo& /*voxelInfo*/) {}
void VoxelEvents::OnMouseHold(int /*mouseButton*/, const VoxelInfo& /*voxelInfo*/) {}
void VoxelEvents::OnBlockDestroyMultiplayer(const VoxelInfo& /*voxelInfo*/, const NetworkPlayer& /*sender*/) {}

// ---- the temporary copy ----

TemporaryHandlerCopy::TemporaryHandlerCopy(std::uint16_t voxelId) {
  // The look-up reports a bad id and falls back to the empty block's template; only an empty table or a
  // missing empty block leaves nothing to copy.
  const rt::Object* blockTemplate = Engine::GetVoxelObject(voxelId);
  if (!blockTemplate) {
    rt::Log::Error("Voxaria: There is no block template to raise the event of voxel id {} on; the event is skipped.",
                   voxelId);
    return;
  }
  copy_ = &rt::Runtime::Current().Instantiate(*blockTemplate);
}

TemporaryHandlerCopy::~TemporaryHandlerCopy() {
  if (rt::Object* copy = copy_.get()) copy->runtime().Destroy(*copy);
}

VoxelEvents* TemporaryHandlerCopy::handler() const {
  const rt::Object* copy = copy_.get();
  return copy ? copy->GetComponent<VoxelEvents>() : nullptr;
}

}  // namespace Voxaria
