// A body the physics moves: gravity, forces, contacts. The box, sphere and capsule colliders (not
// triggers) on its object and its descendants are its shape; after each physics step the object takes
// the body's position and rotation.
//
// The fields are the body's state as the game sees it. Before each step the world reads them (a velocity
// set in a per-frame hook takes effect in the next step); after it, `velocity` holds the body's new one.
// Moving the object by its transform teleports the body.
#pragma once

#include <glm/vec3.hpp>
#include <string_view>

#include "runtime/object/object.h"

namespace rt {

class Rigidbody : public Component {
 public:
  static constexpr std::string_view kTypeName = "Rigidbody";
  static void Describe(FieldTable<Rigidbody>& f) {
    f.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("freezeRotation", &Rigidbody::freezeRotation);
  }

  glm::vec3 velocity{0.0f};
  float mass = 1.0f;
  float drag = 0.0f;  // fraction of the speed lost per second is about 1 - e^-drag
  bool useGravity = true;
  // Moved only by its transform; pushes others, is pushed by nothing.
  bool isKinematic = false;
  // Contacts never turn the body.
  bool freezeRotation = false;

  // A continuous force for the next physics step, in newtons.
  void AddForce(glm::vec3 force) { pendingForce_ += force; }
  glm::vec3 pendingForce() const { return pendingForce_; }
  void ClearPendingForce() { pendingForce_ = glm::vec3(0.0f); }

  void OnCreate() override;

 private:
  glm::vec3 pendingForce_{0.0f};
};

}  // namespace rt
