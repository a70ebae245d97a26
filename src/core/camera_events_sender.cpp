/*
 * Turns the pointer's position into block events with up to two ray casts a frame, the look cast
 * before the cursor cast. Each cast looks up the handler, then the camera, then the block, and
 * stops at the first one missing. When the short cast misses and the long one hits, the marker is
 * hidden first and OnLook still follows in the same frame.
 */
#include "core/camera_events_sender.h"

#include <optional>
#include <string>
#include <utility>

#include "core/engine.h"
#include "core/voxel_events.h"
#include "core/voxel_info.h"
#include "runtime/input/input.h"
#include "runtime/input/input_state.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/render/camera.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/ui/ui_service.h"

namespace Voxaria {

void CameraEventsSender::OnCreate() {
  if (Range <= 0.0f) {
    rt::Log::Warning("Voxaria: CameraEventSender.Range must be greater than 0. Setting Range to 5.");
    Range = kDefaultRange;
  }
  selectedBlockGraphics = runtime().Find("selected block graphics");
}

void CameraEventsSender::OnUpdate() {
  if (Engine::SendCameraLookEvents) DispatchLookEvents();
  if (Engine::SendCursorEvents) DispatchCursorEvents();
}

void CameraEventsSender::Dispatch(float length) {
  VoxelEvents* handler = Handler();
  if (!handler) return;
  const rt::Camera* camera = rt::Camera::main();
  if (!camera) {
    // std::exchange returns the old flag while setting it, so only the first failure warns. The
    // camera is looked up again on each cast, so one that appears later is used.
    if (!std::exchange(reportedNoCamera_, true))
      rt::Log::Warning(
          "Voxaria: There is no main camera to cast the pointer's ray from; no look or pointer events "
          "are sent.");
    return;
  }
  const rt::Ray ray = camera->ScreenPointToRay(rt::Input::mousePosition());
  const std::optional<VoxelInfo> hit = Engine::VoxelRaycast(ray, length, false);
  if (!hit) return HideMarker();
  SendPointerEvents(*handler, *hit);
}

void CameraEventsSender::SendPointerEvents(VoxelEvents& handler, const VoxelInfo& voxelInfo) {
  handler.OnLook(voxelInfo);
  // The three button tests are independent, so one button can give several events in a frame, in
  // this order.
  for (int button = 0; button < rt::InputState::kMouseButtons; ++button) {
    // Skips the release and hold of such a press too, so a drag that starts on the interface and
    // ends over a block sends no button events; OnLook has already gone out.
    if (rt::Ui::PressOnUi(button)) continue;  // a press on the interface is no click on the world
    if (rt::Input::GetMouseButtonDown(button)) handler.OnMouseDown(button, voxelInfo);
    if (rt::Input::GetMouseButtonUp(button)) handler.OnMouseUp(button, voxelInfo);
    if (rt::Input::GetMouseButton(button)) handler.OnMouseHold(button, voxelInfo);
  }
}

// Showing and placing the marker is the handler's work when it hears OnLook.
void CameraEventsSender::HideMarker() const {
  const rt::Object* marker = selectedBlockGraphics.get();
  // Turns off the renderer only, leaving the object active; without a marker or a renderer on it,
  // nothing happens.
  if (rt::MeshRenderer* renderer = marker ? marker->GetComponent<rt::MeshRenderer>() : nullptr)
    renderer->SetEnabled(false);
}

VoxelEvents* CameraEventsSender::Handler() {
  VoxelEvents* handler = GetComponent<VoxelEvents>();
  if (!handler && !std::exchange(reportedNoHandler_, true))
    rt::Log::Warning(
        "Voxaria: The camera events sender on \"{}\" has no VoxelEvents handler on its object; no look or pointer "
        "events are sent.",
        object().name);
  return handler;
}

}  // namespace Voxaria
