// Position, rotation and scale of an object, relative to its parent.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "runtime/object/notified.h"

namespace rt {

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& object() const { return owner_; }
  Transform* parent() const;

  // Plain values to read and write; a write tells the object that it moved (see Object::NoteChanged).
  Notified<glm::vec3, Transform> localPosition{*this, glm::vec3(0.0f)};
  Notified<glm::quat, Transform> localRotation{*this, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
  Notified<glm::vec3, Transform> localScale{*this, glm::vec3(1.0f)};
  void NoteChanged();

  glm::vec3 position() const;
  void SetPosition(glm::vec3 world);
  glm::quat rotation() const;
  void SetRotation(glm::quat world);
  // Product of the scales up the parent chain (exact without rotation, as in any engine's "lossy" scale).
  glm::vec3 lossyScale() const;

  // Euler angles in degrees, applied in the order z, x, y (roll, pitch, yaw). Read back in [0, 360) and
  // snapped, so a pure yaw reads x = 0 exactly rather than 359.9999.
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(glm::vec3 degrees);

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  glm::vec3 TransformDirection(glm::vec3 local) const { return rotation() * local; }

  void Translate(glm::vec3 worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(glm::vec3 eulerDegrees);  // about the object's own axes

 private:
  Object& owner_;
};

glm::quat QuatFromEulerDegrees(glm::vec3 degrees);
glm::vec3 EulerDegreesFromQuat(glm::quat q);

}  // namespace rt
