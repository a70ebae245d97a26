// Holds the player at its spawn point, without gravity, until the world under it is built, then stands it on
// the highest ground of its column. Without it a body would fall through chunks whose colliders do not
// exist yet, or stand above the chunk layers that the world keeps.
//
// The ground is the first collider met going down the player's column, once every chunk above it that the
// spawning makes (within the height range and the spawn distance) has been through the update queue, so
// no higher ground can still appear. When the world has nothing more to build and no ground was found, the
// player is held a chunk layer lower (the spawning follows it) until the lowest layer the height range
// keeps; below that it goes where it stands.
#pragma once

#include <glm/vec3.hpp>
#include <optional>
#include <string_view>
#include <utility>

#include "core/index.h"
#include "runtime/object/handle.h"
#include "runtime/object/object.h"

namespace rt {
class Rigidbody;
}

class SpawnOnGround : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "SpawnOnGround";
  static void Describe(rt::FieldTable<SpawnOnGround>& f) { f.Field("footOffset", &SpawnOnGround::footOffset); }

  float footOffset = 1.0f;  // editor-set: from the object's origin down to its feet

  bool waiting() const { return waiting_; }

  void OnStart() override;
  void OnUpdate() override;

 private:
  std::optional<float> FindGround() const;
  bool NothingMoreToCome() const;
  bool LowerLayersLeft() const;
  void LookOneLayerLower();
  std::pair<int, int> SpawnedLayers() const;  // lowest and highest chunk layer of the column
  void StandAt(float groundHeight);
  void Release();

  rt::Handle<rt::Rigidbody> body_;
  glm::vec3 spawnPoint_{0.0f};
  std::optional<Index> column_;  // the spawn point's chunk
  bool gravity_ = true;
  bool waiting_ = false;
  int restingFrames_ = 0;  // frames in a row in which the world had nothing more to build
};
