// What the game asks of the input devices, from anywhere, as static calls:
//
//   if (rt::Input::GetKeyDown(rt::KeyCode::V)) ...
//   float forward = rt::Input::GetAxis("Vertical");
//
// The answers come from the InputService of the current runtime; a runtime without one reads as no
// input at all (nothing held, the pointer at the origin, no touches, a visible unlocked cursor).
//
// Named axes: "Horizontal" (a/d and the left/right arrows) and "Vertical" (s/w and down/up) read -1, 0 or
// 1; "Mouse X" and "Mouse Y" read this frame's pointer motion times 0.1 per pixel, y up (a locked cursor
// reports the mouse's relative motion). Escape is also a phone's Back key.
#pragma once

#include <glm/vec3.hpp>
#include <string_view>

#include "runtime/input/key_code.h"
#include "runtime/input/touch.h"

namespace rt::Input {

bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
// By name ("space", "left shift", "f"); an unknown name is logged once and reads as not pressed.
bool GetKey(std::string_view name);
bool GetKeyDown(std::string_view name);
bool GetKeyUp(std::string_view name);

// 0 left, 1 right, 2 middle.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);

// An unknown axis is logged once and reads 0.
float GetAxis(std::string_view name);

// Pixels from the bottom left corner of the screen, y up; z is 0. While the cursor is locked: the
// middle of the screen.
glm::vec3 mousePosition();

int touchCount();
// Index 0 .. touchCount() - 1; another index gives a default touch.
Touch GetTouch(int index);

bool cursorVisible();
void SetCursorVisible(bool visible);
bool cursorLocked();
// A locked cursor stays put and reports only its motion, for looking around.
void SetCursorLocked(bool locked);

}  // namespace rt::Input
