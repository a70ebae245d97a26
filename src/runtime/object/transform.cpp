/*
 * Converts between an object's local placement and world space, and between quaternions and Euler
 * degrees. World values are worked out on each call from the local position, rotation and scale by
 * recursing through the parents up to the root, so moving a parent needs no update of its
 * children. The world setters go the other way: they undo the parent's part, then write the local
 * value, and that write raises the change notice.
 */
#include "runtime/object/transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "runtime/object/object.h"

namespace rt {

namespace {

// Snap an angle to [0, 360) and to the nearest thousandth of a degree near whole degrees, so angles
// written as integers read back as the same integers.
float NormaliseDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0.0f) a += 360.0f;
  const float rounded = std::round(a);
  if (std::fabs(a - rounded) < 1e-3f) a = rounded;
  // -0.0001 becomes 359.9999 above, is rounded to 360 and wraps to 0 here.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

}  // namespace

glm::quat QuatFromEulerDegrees(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 EulerDegreesFromQuat(glm::quat q) {
  q = glm::normalize(q);
  // Inverse of qy * qx * qz: pitch from the forward axis' height, then yaw and roll.
  const float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  float x, y, z;
  // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis, so roll is set
  // to 0 and yaw takes both: (90, 30, 10) reads back as (90, 20, 0), the same rotation. The branch
  // also keeps asin from an argument rounded past 1.
  if (std::fabs(sinX) >= 0.99999f) {
    x = std::copysign(glm::half_pi<float>(), sinX);
    y = 2.0f * std::atan2(q.y, q.w);
    z = 0.0f;
  } else {
    x = std::asin(sinX);
    y = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    z = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  }
  return {NormaliseDegrees(glm::degrees(x)), NormaliseDegrees(glm::degrees(y)), NormaliseDegrees(glm::degrees(z))};
}

void Transform::NoteChanged() { owner_.NoteChanged(); }

Transform* Transform::parent() const {
  Object* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localToWorldMatrix() const {
  // Scale applies first, then rotation, then translation; the parent's matrix goes on the left
  // because it acts last.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition()) * glm::mat4_cast(localRotation()) *
                    glm::scale(glm::mat4(1.0f), localScale());
  const Transform* p = parent();
  return p ? p->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(glm::vec3 world) {
  const Transform* p = parent();
  localPosition = p ? p->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation() : localRotation();
}

void Transform::SetRotation(glm::quat world) {
  const Transform* p = parent();
  // rotation() multiplies by the parent's rotation again, which cancels this inverse and gives
  // back `world`.
  localRotation = p ? glm::normalize(glm::inverse(p->rotation()) * world) : world;
}

glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale() : localScale();
}

glm::vec3 Transform::localEulerAngles() const { return EulerDegreesFromQuat(localRotation); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) { localRotation = QuatFromEulerDegrees(degrees); }
glm::vec3 Transform::eulerAngles() const { return EulerDegreesFromQuat(rotation()); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(QuatFromEulerDegrees(degrees)); }

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

void Transform::Rotate(glm::vec3 eulerDegrees) {
  // Multiplying on the right turns about the object's own axes; normalising keeps rounding errors
  // from piling up over repeated calls.
  localRotation = glm::normalize(localRotation() * QuatFromEulerDegrees(eulerDegrees));
}

}  // namespace rt
