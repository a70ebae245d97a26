/*
 * Forwards game code's physics calls to the current runtime. Ray casts and gravity go through
 * World(), which warns and returns null without a runtime or world, so they fall back to a miss, a
 * default or no change. Layer calls go straight to the runtime's layer table.
 */
#include "runtime/physics/physics.h"

#include "runtime/loop/runtime.h"
#include "runtime/physics/collider.h"
#include "runtime/physics/layers.h"
#include "runtime/physics/physics_world.h"

namespace rt {

Object* RaycastHit::object() const { return collider ? &collider->object() : nullptr; }

namespace {
PhysicsWorld* World() {
  Runtime* runtime = Runtime::CurrentOrNull();
  PhysicsWorld* world = runtime ? runtime->GetService<PhysicsWorld>() : nullptr;
  if (!world) Log::Warning("Physics: no physics world in this runtime");
  return world;
}
}  // namespace

namespace Physics {

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
  // Cleared here as well, since PhysicsWorld::Raycast never runs when there is no world.
  hit = RaycastHit{};
  PhysicsWorld* world = World();
  return world && world->Raycast(ray, hit, maxDistance, layerMask);
}

void IgnoreLayerCollision(int a, int b, bool ignore) { Runtime::Current().layers().IgnoreLayerCollision(a, b, ignore); }
bool GetIgnoreLayerCollision(int a, int b) { return Runtime::Current().layers().GetIgnoreLayerCollision(a, b); }

glm::vec3 gravity() {
  PhysicsWorld* world = World();
  // The fallback equals the gravity a new world starts with.
  return world ? world->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void SetGravity(glm::vec3 value) {
  if (PhysicsWorld* world = World()) world->SetGravity(value);
}

}  // namespace Physics
}  // namespace rt
