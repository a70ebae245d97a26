/*
 * Keeps a list of cameras per runtime and converts between world and screen space. OnCreate enters
 * a camera in the list and writes corrected lens values back to its fields; main() searches the
 * list, and OnDestroy takes the camera out. The conversions and ProjectionMatrix run the fields
 * through LensOf again, so a bad value set after creation is corrected at use, without a warning.
 * Camera space looks down +z, and only ViewMatrix flips it for OpenGL.
 */
#include "runtime/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "runtime/log/log.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/loop/runtime.h"

namespace rt {

namespace {

constexpr float kDefaultFieldOfView = 60.0f;
constexpr float kNarrowestView = 0.01f;  // degrees; wider than 179 would turn the view inside out
constexpr float kWidestView = 179.0f;
constexpr float kDefaultNear = 0.3f;
constexpr float kDefaultDepth = 1000.0f;
constexpr float kSmallestDepth = 1e-6f;

// The settings as a projection can use them: a field of view inside (0, 180), 0 < near < far.
struct Lens {
  float fieldOfView;
  float nearPlane;
  float farPlane;
};

float UsableFieldOfView(float degrees) {
  // Tested before the clamp, because clamp would let a NaN through.
  if (!std::isfinite(degrees)) return kDefaultFieldOfView;
  return std::clamp(degrees, kNarrowestView, kWidestView);
}

float UsableNear(float nearPlane) { return std::isfinite(nearPlane) && nearPlane > 0.0f ? nearPlane : kDefaultNear; }

float UsableFar(float farPlane, float nearPlane) {
  // Must be given the corrected near plane, so the result lies beyond it: near 5 with far 2 gives
  // 1005.
  return std::isfinite(farPlane) && farPlane > nearPlane ? farPlane : nearPlane + kDefaultDepth;
}

Lens LensOf(const Camera& camera) {
  const float nearPlane = UsableNear(camera.nearClipPlane);
  return {UsableFieldOfView(camera.fieldOfView), nearPlane, UsableFar(camera.farClipPlane, nearPlane)};
}

float UsableAspect(float aspect) { return std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f; }

// Half the view's height and width at distance 1 in front of the camera.
glm::vec2 HalfExtentAtUnitDepth(const Lens& lens, float aspect) {
  // At 60 degrees this is tan(30), about 0.577; an aspect of 2 then gives a half width of about
  // 1.155.
  const float halfHeight = std::tan(glm::radians(lens.fieldOfView) * 0.5f);
  return {halfHeight * aspect, halfHeight};
}

glm::vec2 ScreenSize(Runtime& runtime) {
  const Screen& screen = runtime.screen();
  // At least one pixel each way, so the divisions by this size never meet zero.
  return {float(std::max(screen.width, 1)), float(std::max(screen.height, 1))};
}

void WarnCorrected(const Camera& camera, const std::string& field, float was, float now) {
  Log::Warning("Camera on \"{}\": {} {:f} cannot be used; using {:f}", camera.object().name, field, was, now);
}

// The runtime's created cameras in creation order (a camera created on an inactive object joins when
// the object first becomes active, so it may join after later ones).
std::vector<Handle<Camera>>& CamerasOf(Runtime& runtime) {
  static const std::size_t key = detail::NextStateKey();
  return runtime.StateSlot<std::vector<Handle<Camera>>>(key, {});
}

void JoinInCreationOrder(std::vector<Handle<Camera>>& cameras, Camera& camera) {
  // Finds the first live camera created later and inserts before it: order 3 joining 1 and 4 lands
  // between them. With none later, it goes at the end.
  const auto after = std::find_if(cameras.begin(), cameras.end(), [&camera](const Handle<Camera>& known) {
    return known && known->creationOrder() > camera.creationOrder();
  });
  cameras.insert(after, Handle<Camera>(&camera));
}

}  // namespace

Camera* Camera::main() {
  Runtime* runtime = Runtime::CurrentOrNull();
  if (!runtime) return nullptr;
  std::vector<Handle<Camera>>& cameras = CamerasOf(*runtime);
  // Dead handles must go first, as the loop below dereferences each one unchecked.
  std::erase_if(cameras, [](const Handle<Camera>& camera) { return !camera; });
  for (const Handle<Camera>& handle : cameras) {
    Camera* camera = handle.get();
    const Object& object = camera->object();
    // The list is in creation order, so the oldest camera that qualifies wins.
    if (camera->enabled() && object.activeInHierarchy() && !object.destroyPending() && object.tag == "MainCamera")
      return camera;
  }
  return nullptr;
}

void Camera::OnDestroy() {
  std::erase_if(CamerasOf(runtime()), [this](const Handle<Camera>& camera) { return !camera || camera.get() == this; });
}

void Camera::OnCreate() {
  JoinInCreationOrder(CamerasOf(runtime()), *this);
  const Lens lens = LensOf(*this);
  // A NaN field differs from everything, so it is reported here and replaced as well.
  if (lens.fieldOfView != fieldOfView) WarnCorrected(*this, "fieldOfView", fieldOfView, lens.fieldOfView);
  if (lens.nearPlane != nearClipPlane) WarnCorrected(*this, "nearClipPlane", nearClipPlane, lens.nearPlane);
  if (lens.farPlane != farClipPlane) WarnCorrected(*this, "farClipPlane", farClipPlane, lens.farPlane);
  fieldOfView = lens.fieldOfView;
  nearClipPlane = lens.nearPlane;
  farClipPlane = lens.farPlane;
}

float Camera::aspect() const {
  const glm::vec2 size = ScreenSize(runtime());
  return size.x / size.y;
}

Ray Camera::ScreenPointToRay(glm::vec3 screenPoint) const {
  const Lens lens = LensOf(*this);
  const glm::vec2 size = ScreenSize(runtime());
  // Maps pixels to -1..1 with y growing upwards: on a 1280 by 720 screen, (960, 180) becomes (0.5,
  // -0.5). The z of screenPoint is not used.
  const glm::vec2 ndc = 2.0f * glm::vec2(screenPoint.x, screenPoint.y) / size - 1.0f;
  const glm::vec3 local(ndc * HalfExtentAtUnitDepth(lens, size.x / size.y), 1.0f);
  const glm::quat rotation = transform().rotation();
  // local has z = 1, so scaling it by the near distance starts the ray on the near plane. It must
  // not be normalised before that, or off-centre rays would start short of the plane.
  return Ray{transform().position() + rotation * (local * lens.nearPlane), glm::normalize(rotation * local)};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  const Lens lens = LensOf(*this);
  const glm::vec2 size = ScreenSize(runtime());
  // The conjugate undoes the rotation only while the quaternion has unit length.
  const glm::vec3 local = glm::conjugate(transform().rotation()) * (world - transform().position());
  // Keeps the division finite for a point level with the camera, and keeps its sign.
  const float depth = std::abs(local.z) < kSmallestDepth ? std::copysign(kSmallestDepth, local.z) : local.z;
  const glm::vec2 ndc = glm::vec2(local.x, local.y) / (depth * HalfExtentAtUnitDepth(lens, size.x / size.y));
  // z is the signed distance along the view axis, not the clamped depth. It is negative behind the
  // camera, where x and y come out mirrored, so check it before using them.
  return {(ndc + 1.0f) * 0.5f * size, local.z};
}

glm::mat4 Camera::ViewMatrix() const {
  // World to camera space, then z mirrored: OpenGL's eye looks down -z where ours looks down +z.
  const glm::mat4 toCamera =
      glm::mat4_cast(glm::conjugate(transform().rotation())) * glm::translate(glm::mat4(1.0f), -transform().position());
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * toCamera;
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  const Lens lens = LensOf(*this);
  // Expects an eye looking down -z, as ViewMatrix produces, and maps depth to OpenGL's -1..1.
  return glm::perspectiveRH_NO(glm::radians(lens.fieldOfView), UsableAspect(aspect), lens.nearPlane, lens.farPlane);
}

}  // namespace rt
