// A perspective camera: what the renderer draws the scene from, and how screen points become rays.
//
// The camera looks along its transform's +z with +y up and +x to the right, as the world's axes go
// (left-handed: x right, y up, z forward). Screen points are in pixels with the origin at the bottom-left
// corner and y going up, over the runtime's screen size.
//
// ViewMatrix and ProjectionMatrix give OpenGL's conventions (eye space looking down -z, clip depth -1..1),
// so the renderer can use them as they are; ScreenPointToRay and WorldToScreenPoint are their exact inverse
// and forward mapping.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string_view>

#include "runtime/object/object.h"
#include "runtime/physics/ray.h"

namespace rt {

class Camera : public Component {
 public:
  static constexpr std::string_view kTypeName = "Camera";
  static void Describe(FieldTable<Camera>& f) {
    f.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor);
  }

  float fieldOfView = 60.0f;  // vertical, in degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // rgba, what is drawn where nothing else is

  // The first enabled camera, in creation order, on an active object tagged "MainCamera" in the current
  // runtime; null when there is none. Looks only at cameras (each joins its runtime's list when created),
  // so asking every frame costs the same in a world of any size.
  static Camera* main();

  // The ray from the camera through a screen point (z is ignored). It starts on the near clip plane and
  // its direction has length 1.
  Ray ScreenPointToRay(glm::vec3 screenPoint) const;
  // Pixels as for ScreenPointToRay; z is the distance in front of the camera along its forward axis
  // (negative behind it).
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  // Width over height of the runtime's screen.
  float aspect() const;

  // Settings that no projection can use are corrected, with a warning.
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace rt
