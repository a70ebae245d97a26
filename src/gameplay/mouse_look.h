// Turns its object with the look axes "Mouse X" and "Mouse Y": about its own vertical axis, or the pitch
// clamped between two bounds, or both. Nothing turns while the player's inventory panel is open.
//
// The statics report the last frame's change of an angle, so that the hold rule of the player's pointer
// can tell whether the player is looking around. Each mode reports the angle it does not turn (a MouseX
// component the x angle, a MouseY component the y angle); on an object turned only by itself that change
// is always exactly 0.
#pragma once

#include <string_view>

#include "runtime/loop/per_runtime.h"
#include "runtime/object/object.h"

namespace Voxaria {

enum class MouseLookAxes : int { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

class MouseLook : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.MouseLook";
  static void Describe(rt::FieldTable<MouseLook>& f);

  static inline rt::PerRuntime<float> lastAngleX{0.0f};
  static inline rt::PerRuntime<float> lastAngleY{0.0f};
  static inline rt::PerRuntime<float> translateX{0.0f};
  static inline rt::PerRuntime<float> translateY{0.0f};

  MouseLookAxes axes = MouseLookAxes::MouseXAndY;
  float sensitivityX = 15.0f;  // degrees per unit of "Mouse X"
  float sensitivityY = 15.0f;
  float minimumX = -360.0f;  // not read: the turn about the vertical axis is free
  float maximumX = 360.0f;
  float minimumY = -60.0f;  // bounds of the pitch
  float maximumY = 60.0f;
  float rotationY = 0.0f;  // the pitch so far, clamped

  void OnStart() override {}
  void OnUpdate() override;

 private:
  void TurnAboutVerticalAxis();
  void Pitch();
  void TurnAndPitch();
  float ClampedPitch() const;
};

}  // namespace Voxaria
