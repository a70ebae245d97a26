// Moves its object over the ground with the "Horizontal" and "Vertical" axes (a/d, w/s and the arrows):
// in the second world's scene it carries the world object, and the camera under it, across the terrain.
#pragma once

#include <string_view>

#include "runtime/object/component_registry.h"
#include "runtime/object/object.h"

class KeyboardMover : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "KeyboardMover";
  static void Describe(rt::FieldTable<KeyboardMover>& f) { f.Field("speed", &KeyboardMover::speed); }

  float speed = 10.0f;  // units per second of game time

  void OnUpdate() override;
};
