/*
 * Turns the object by the look axes each frame, in one of three modes. Pitch is accumulated in
 * rotationY and written as an absolute angle, whereas yaw lives only in the transform. The
 * single-axis modes also record an angle change in statics that all instances share; the combined
 * mode leaves those untouched.
 */
#include "gameplay/mouse_look.h"

#include <algorithm>

#include "gameplay/char_control.h"
#include "runtime/input/input.h"

namespace Voxaria {

void MouseLook::Describe(rt::FieldTable<MouseLook>& f) {
  f.Field("axes", &MouseLook::axes)
      .Field("sensitivityX", &MouseLook::sensitivityX)
      .Field("sensitivityY", &MouseLook::sensitivityY)
      .Field("minimumX", &MouseLook::minimumX)
      .Field("maximumX", &MouseLook::maximumX)
      .Field("minimumY", &MouseLook::minimumY)
      .Field("maximumY", &MouseLook::maximumY);
}

void MouseLook::OnUpdate() {
  if (CharControl::InventoryOpen()) return;
  switch (axes) {
    case MouseLookAxes::MouseX:
      return TurnAboutVerticalAxis();
    case MouseLookAxes::MouseXAndY:
      return TurnAndPitch();
    case MouseLookAxes::MouseY:
    default:
      return Pitch();
  }
}

// The pitch moves at once with the input, also straight back from a bound: nothing piles up beyond it.
float MouseLook::ClampedPitch() const {
  const float pitch = rotationY + rt::Input::GetAxis("Mouse Y") * sensitivityY;
  // From 55, an input of 1 at sensitivity 15 gives 70, held at 60; an input of -1 next gives 45.
  return std::min(std::max(pitch, minimumY), maximumY);
}

void MouseLook::TurnAboutVerticalAxis() {
  transform().Rotate(glm::vec3(0.0f, rt::Input::GetAxis("Mouse X") * sensitivityX, 0.0f));
  const float angle = transform().localEulerAngles().x;
  translateX = angle - lastAngleX.get();
  lastAngleX = angle;
}

void MouseLook::Pitch() {
  rotationY = ClampedPitch();
  // Yaw is read back and kept, while roll is reset to 0.
  transform().SetLocalEulerAngles(glm::vec3(-rotationY, transform().localEulerAngles().y, 0.0f));
  const float angle = transform().localEulerAngles().y;
  translateY = angle - lastAngleY.get();
  lastAngleY = angle;
}

void MouseLook::TurnAndPitch() {
  const float yaw = transform().localEulerAngles().y + rt::Input::GetAxis("Mouse X") * sensitivityX;
  rotationY = ClampedPitch();
  transform().SetLocalEulerAngles(glm::vec3(-rotationY, yaw, 0.0f));
}

}  // namespace Voxaria
