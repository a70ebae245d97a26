/*
 * Each update adds an x/z step, the axis values times speed and deltaTime, to the position and
 * leaves y unchanged.
 */
#include "altworld/keyboard_mover.h"

#include <glm/vec3.hpp>

#include "runtime/input/input.h"
#include "runtime/loop/runtime.h"

void KeyboardMover::OnUpdate() {
  const glm::vec3 step(rt::Input::GetAxis("Horizontal"), 0.0f, rt::Input::GetAxis("Vertical"));
  transform().SetPosition(transform().position() + step * (speed * runtime().time().deltaTime));
}
