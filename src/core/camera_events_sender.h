// Sends look and pointer-button events about the block under the pointer to the block event handler on
// its own object (the player's block interaction).
//
// Every frame, when the engine's switches ask for them, it casts the main camera's ray through the
// pointer: once `Range` long for look events, then 9999.9 long for cursor events. Each cast that meets a
// block gives OnLook and then, for buttons 0, 1 and 2 in turn, OnMouseDown, OnMouseUp and OnMouseHold as
// the button went down, went up or is held in this frame, unless that button's press landed on the user
// interface. A cast that meets no block hides the marker
// of the selected block. A sender on an object without a handler, or in a scene without a main camera,
// says so once and sends nothing.
#pragma once

#include <string_view>

#include "runtime/object/handle.h"
#include "runtime/object/object.h"

class VoxelInfo;

namespace Voxaria {

class VoxelEvents;

class CameraEventsSender : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.CameraEventsSender";
  static void Describe(rt::FieldTable<CameraEventsSender>& f) { f.Field("Range", &CameraEventsSender::Range); }

  static constexpr float kDefaultRange = 5.0f;
  static constexpr float kCursorRange = 9999.9f;

  float Range = 0.0f;  // editor-set; a value of 0 or less becomes kDefaultRange

  // Corrects Range and finds the marker, the active object named "selected block graphics".
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void DispatchLookEvents() { Dispatch(Range); }
  void DispatchCursorEvents() { Dispatch(kCursorRange); }
  void Dispatch(float length);
  static void SendPointerEvents(VoxelEvents& handler, const VoxelInfo& voxelInfo);
  void HideMarker() const;
  // The handler on this object; none (said once) when the object carries none.
  VoxelEvents* Handler();

  rt::Handle<rt::Object> selectedBlockGraphics;
  bool reportedNoHandler_ = false;
  bool reportedNoCamera_ = false;
};

}  // namespace Voxaria
