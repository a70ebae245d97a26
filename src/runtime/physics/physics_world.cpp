#include "runtime/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/loop/runtime.h"
#include "runtime/physics/bullet_shape.h"
#include "runtime/physics/collider.h"
#include "runtime/physics/contact_tracker.h"
#include "runtime/physics/layers.h"
#include "runtime/physics/rigidbody.h"

namespace rt {

// ---- contents ----
// 1. helpers and the states that mirror colliders and bodies
// 2. the pair filter (layers, same body, static scenery)
// 3. the swept step (fast bodies)
// 4. the world: construction, registration, sync, cooking on demand, step, contacts, ray casts

namespace {

constexpr float kTouchDistance = 0.01f;  // a contact closer than this counts as touching
constexpr float kLongestRay = 1e5f;      // an "infinite" ray; Bullet needs an end point
constexpr float kAngularDrag = 0.05f;
constexpr float kSmallestMass = 1e-7f;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;  // the pair filter alone decides
// How far past its own motion in one step a body is looked around for meshes to cook.
constexpr float kReachMargin = 0.5f;
constexpr float kBoundsSlack = 0.01f;

int ValidLayer(int layer) { return layer >= 0 && layer < LayerTable::kLayerCount ? layer : 0; }
std::uint32_t LayerBit(int layer) { return 1u << ValidLayer(layer); }

struct Placement {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  bool SamePose(const Placement& o) const { return position == o.position && rotation == o.rotation; }
};

Placement WorldPlacement(const Transform& t) { return {t.position(), t.rotation(), t.lossyScale()}; }

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const ColliderShape& s) {
  return Finite(s.center) && Finite(s.size) && std::isfinite(s.radius) && std::isfinite(s.height);
}

// A placement Bullet can take: one NaN in a transform would spread to every body it touches.
bool Placeable(const Placement& p) {
  const glm::vec4 q(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w);
  return Finite(p.position) && Finite(p.scale) && Finite(glm::vec3(q)) && std::isfinite(q.w) && glm::dot(q, q) > 0.0f;
}

btTransform MakeTransform(glm::vec3 position, glm::quat rotation) {
  return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBullet(position));
}

glm::quat QuatFromBullet(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// What a Bullet object stands for: its user pointer points here.
struct Owner {
  virtual ~Owner() = default;
  // For a body, `part` is the index of the child shape that was met; other owners ignore it.
  virtual Collider* ColliderAt(int part) const = 0;
  int layer = 0;
  bool onBody = false;               // static scenery only ever meets things on a Rigidbody
  bool dynamic = false;              // moved by the solver: only such a body makes collision events
  const void* owningBody = nullptr;  // the body this belongs to: its own parts never meet each other
};

const Owner* OwnerOf(const btCollisionObject* object) {
  return object ? static_cast<const Owner*>(object->getUserPointer()) : nullptr;
}

struct BodyState;

// Static: no body. Follower: a separate object that moves with a body (triggers, meshes). Member: a
// child shape of its body's compound.
enum class Role { None, Static, Follower, Member };

struct ColliderState final : Owner {
  Collider* collider = nullptr;
  std::uint64_t id = 0;
  Role role = Role::None;
  BodyState* attached = nullptr;
  ColliderShape shape;
  bool trigger = false;
  Placement placed;          // the object's placement when the Bullet object was last put in place
  bool unplaceable = false;  // left out for a transform that is not a number (said once)
  btTransform relative = btTransform::getIdentity();  // a member's place in its body
  std::unique_ptr<BulletShape> built;
  std::unique_ptr<btCollisionObject> object;
  // A static mesh waits uncooked, outside Bullet's world, until a body comes within reach of it or a ray
  // crosses it: most of a loaded world's chunks are never touched by either, and cooking is most of
  // what a mesh collider costs.
  bool waiting = false;
  btVector3 low{0, 0, 0}, high{0, 0, 0};  // its bounds in the world while it waits

  Collider* ColliderAt(int) const override { return collider; }
};

btTransform StandaloneTransform(const Placement& placed, glm::vec3 center) {
  return MakeTransform(placed.position + placed.rotation * (center * placed.scale), placed.rotation);
}

struct BodySettings {
  float mass = 1.0f;
  bool kinematic = false;
  bool freezeRotation = false;
  bool operator==(const BodySettings&) const = default;
};

struct BodyState final : Owner {
  Rigidbody* rigidbody = nullptr;
  bool active = false;
  BodySettings settings;
  std::vector<ColliderState*> members;  // child shape order
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;  // the only child of a body without colliders
  std::unique_ptr<btRigidBody> body;
  Placement placed;
  glm::vec3 angularVelocity{0.0f};  // kept across re-assembly
  bool unplaceable = false;         // its object's transform cannot be put right (said once)

  Collider* ColliderAt(int part) const override {
    if (members.empty()) return nullptr;
    return part >= 0 && part < static_cast<int>(members.size()) ? members[part]->collider : members.front()->collider;
  }
};

// Where a member sits in its body: the chain of local transforms from its object up to the body's.
btTransform RelativeTransform(const Object& from, const Object& bodyObject, glm::vec3 center) {
  glm::vec3 p = center;
  glm::quat r{1.0f, 0.0f, 0.0f, 0.0f};
  for (const Object* o = &from; o && o != &bodyObject; o = o->parent()) {
    const Transform& t = o->transform();
    p = t.localPosition() + t.localRotation() * (t.localScale() * p);
    r = t.localRotation() * r;
  }
  return MakeTransform(bodyObject.transform().lossyScale() * p, r);
}

BodySettings SettingsOf(const Rigidbody& r) { return {r.mass, r.isKinematic, r.freezeRotation}; }

float UsableMass(const Rigidbody& r) {
  if (r.mass > 0.0f && std::isfinite(r.mass)) return std::max(r.mass, kSmallestMass);
  Log::Warning("Rigidbody on \"{}\": mass {:f} is not a positive number; using {:f}", r.object().name, r.mass,
               kSmallestMass);
  return kSmallestMass;
}

// ---- the pair filter ----

class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const std::array<std::uint32_t, LayerTable::kLayerCount>& matrix) : matrix_(matrix) {}

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Owner* a = OwnerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Owner* b = OwnerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b || (!a->onBody && !b->onBody)) return false;
    if (a->owningBody && a->owningBody == b->owningBody) return false;
    return (matrix_[a->layer] & LayerBit(b->layer)) != 0;
  }

 private:
  const std::array<std::uint32_t, LayerTable::kLayerCount>& matrix_;
};

// Closest hit whose collider's object is on a layer of the mask; triggers count.
class LayerRayCallback : public btCollisionWorld::RayResultCallback {
 public:
  // Meshes are one-sided for rays, as chunk faces are: a ray from inside the terrain meets nothing there.
  // GJK rather than Bullet's default approximate cast: hit points on round shapes are off by millimetres
  // otherwise.
  explicit LayerRayCallback(std::uint32_t mask) : mask_(mask) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const Owner* owner = OwnerOf(r.m_collisionObject);
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = owner ? owner->ColliderAt(part) : nullptr;
    if (!c || (mask_ & LayerBit(c->object().layer)) == 0) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    collider = c;
    return r.m_hitFraction;
  }

  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};

 private:
  std::uint32_t mask_;
};

// Where the segment from `from` to `to` enters the box, as a fraction of its length; none when it misses.
std::optional<btScalar> SegmentEntry(const btVector3& from, const btVector3& to, const btVector3& low,
                                     const btVector3& high) {
  btScalar enter = 0, leave = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const btScalar start = from[axis], span = to[axis] - from[axis];
    if (span == 0) {
      if (start < low[axis] || start > high[axis]) return std::nullopt;
      continue;
    }
    btScalar a = (low[axis] - start) / span, b = (high[axis] - start) / span;
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
    if (enter > leave) return std::nullopt;
  }
  return enter;
}

// ---- the swept step ----

// The closest object a fast body's swept sphere meets on its way: anything the body could collide with,
// met head-on (a surface it is moving away from does not stop it, as in Bullet's own sweep).
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  SweepCallback(btRigidBody& body, const btVector3& from, const btVector3& to, btScalar allowedPenetration,
                const btOverlapFilterCallback& filter)
      : ClosestConvexResultCallback(from, to), body_(body), allowedPenetration_(allowedPenetration), filter_(filter) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return other != &body_ && other->hasContactResponse() &&
           filter_.needBroadphaseCollision(body_.getBroadphaseHandle(), proxy);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (normal.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration_) return 1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }

 private:
  btRigidBody& body_;
  btScalar allowedPenetration_;
  const btOverlapFilterCallback& filter_;
};

// Bullet sweeps a fast body between steps only when its shape is convex, and every body here is a
// compound of its colliders: this world sweeps those itself, as Bullet does a convex one, so that a body
// falling faster than its own size per step cannot pass through a floor (a chunk's quads) between steps.
class SweptWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void integrateTransforms(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (!NeedsSweep(*body, timeStep) || !Sweep(*body, timeStep)) integrateTransformsInternal(&body, 1, timeStep);
    }
  }

 private:
  bool NeedsSweep(btRigidBody& body, btScalar timeStep) {
    if (!body.isActive() || body.isStaticOrKinematicObject() || body.getCollisionShape()->isConvex()) return false;
    if (!getDispatchInfo().m_useContinuous || body.getCcdSquareMotionThreshold() == 0) return false;
    btTransform predicted;
    body.predictIntegratedTransform(timeStep, predicted);
    return (predicted.getOrigin() - body.getWorldTransform().getOrigin()).length2() >
           body.getCcdSquareMotionThreshold();
  }

  // Moves the body up to where its swept sphere first meets something; false when it meets nothing.
  bool Sweep(btRigidBody& body, btScalar timeStep) {
    btTransform predicted;
    body.predictIntegratedTransform(timeStep, predicted);
    predicted.setBasis(body.getWorldTransform().getBasis());
    SweepCallback result(body, body.getWorldTransform().getOrigin(), predicted.getOrigin(),
                         getDispatchInfo().m_allowedCcdPenetration, *getPairCache()->getOverlapFilterCallback());
    const btSphereShape sphere(body.getCcdSweptSphereRadius());
    convexSweepTest(&sphere, body.getWorldTransform(), predicted, result);
    if (!result.hasHit() || result.m_closestHitFraction >= 1) return false;
    body.setHitFraction(result.m_closestHitFraction);
    body.predictIntegratedTransform(timeStep * result.m_closestHitFraction, predicted);
    body.setHitFraction(0);
    body.proceedToTransform(predicted);
    return true;
  }
};

// Bullet calls this for every new contact with a mesh collider (their objects ask for it). The mesh's
// triangle is always the second object: Bullet puts the convex side of a convex-mesh pair first.
bool SmoothMeshEdges(btManifoldPoint& point, const btCollisionObjectWrapper* convex, int /*partId0*/, int /*index0*/,
                     const btCollisionObjectWrapper* triangle, int partId1, int index1) {
  btAdjustInternalEdgeContacts(point, triangle, convex, partId1, index1);
  return true;
}

// One process-wide hook in Bullet, the same for every world: set once, before the first world steps.
void InstallContactHook() {
  static const bool installed = [] {
    gContactAddedCallback = SmoothMeshEdges;
    return true;
  }();
  (void)installed;
}

}  // namespace

// ---- the world ----

struct PhysicsWorld::Impl {
  explicit Impl(Runtime& r);
  ~Impl();

  // sync
  void Sync(bool stepping);
  bool SyncMatrix();
  void SyncBodyActivity(BodyState& b);
  void SyncCollider(ColliderState& c, bool refilter);
  void SyncBody(BodyState& b, bool refilter, bool stepping);
  bool CheckPlaceable(ColliderState& c, const Placement& placement);
  bool RestorePlacement(BodyState& b);
  Role RoleFor(const Collider& collider, BodyState*& attached) const;
  BodyState* BodyAbove(const Object& object) const;
  void ForgetBodyOn(const BodyState& gone);
  void Rebuild(ColliderState& c, Role role, BodyState* attached, const Placement& placement);
  void AddStandalone(ColliderState& c);
  void PlaceStandalone(ColliderState& c, const Placement& placement);
  void Wait(ColliderState& c);
  void Cook(ColliderState& c);
  void CookWithinReach(float dt);
  void CookAlongRay(const btVector3& from, const btVector3& to, std::uint32_t mask, LayerRayCallback& result);
  void Teardown(ColliderState& c);
  void Dismantle(BodyState& b);
  void Assemble(BodyState& b);
  void Teleport(BodyState& b, const Placement& placement);
  void PushState(BodyState& b, bool stepping);
  void Readd(btCollisionObject& object, bool isBody);

  // after a step
  void WriteBack();
  std::vector<ContactTracker::Contact> Touching() const;
  bool InWorld(const Collider& collider) const;

  ColliderState* Find(const Collider& collider) const;

  Runtime& runtime;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SweptWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::array<std::uint32_t, LayerTable::kLayerCount> matrix{};
  PairFilter filter{matrix};
  std::vector<std::unique_ptr<ColliderState>> colliders;  // registration order
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::unordered_map<const Component*, ColliderState*> colliderOf;
  std::unordered_map<const Component*, BodyState*> bodyOf;
  std::unordered_map<const Object*, BodyState*> bodyOn;  // the first body registered on each object
  ContactTracker contacts;
  std::uint64_t nextId = 1;
};

PhysicsWorld::Impl::Impl(Runtime& r) : runtime(r) {
  // Several contact points from the first touch, so a box landing flat on a mesh stays flat.
  configuration.setConvexConvexMultipointIterations();
  InstallContactHook();
  world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders sleep; the world moves their bounds itself when their objects move.
  world.setForceUpdateAllAabbs(false);
  SyncMatrix();
}

PhysicsWorld::Impl::~Impl() {
  // Bullet's world still refers to every object it holds: take them all out before they go.
  for (auto& c : colliders)
    if (c->object) world.removeCollisionObject(c->object.get());
  for (auto& b : bodies)
    if (b->body) world.removeRigidBody(b->body.get());
}

ColliderState* PhysicsWorld::Impl::Find(const Collider& collider) const {
  const auto it = colliderOf.find(&collider);
  return it == colliderOf.end() ? nullptr : it->second;
}

// -- sync --

void PhysicsWorld::Impl::Sync(bool stepping) {
  const bool refilter = SyncMatrix();
  for (auto& b : bodies) SyncBodyActivity(*b);
  for (auto& c : colliders) SyncCollider(*c, refilter);
  for (auto& b : bodies)
    if (b->active) SyncBody(*b, refilter, stepping);
}

// A changed collision matrix refilters every pair, since Bullet keeps the pairs it once let through.
bool PhysicsWorld::Impl::SyncMatrix() {
  bool changed = false;
  for (int layer = 0; layer < LayerTable::kLayerCount; ++layer) {
    const std::uint32_t mask = runtime.layers().CollisionMask(layer);
    changed = changed || mask != matrix[layer];
    matrix[layer] = mask;
  }
  return changed;
}

// Bodies go first, so their colliders see them placed. One whose transform cannot be put right (a
// parent's is broken) leaves the world like a disabled one.
void PhysicsWorld::Impl::SyncBodyActivity(BodyState& b) {
  const bool active = b.rigidbody->isActiveAndEnabled() && RestorePlacement(b);
  if (active == b.active) return;
  b.active = active;
  Dismantle(b);
}

// The nearest body on the collider's object or an ancestor, as Collider::attachedRigidbody finds it, but
// by object look-ups: every sync asks this of every collider, and most (chunks) have no body above them.
BodyState* PhysicsWorld::Impl::BodyAbove(const Object& object) const {
  if (bodyOn.empty()) return nullptr;
  for (const Object* o = &object; o; o = o->parent())
    if (const auto it = bodyOn.find(o); it != bodyOn.end()) return it->second;
  return nullptr;
}

// Another body on the same object, if any, takes over the object's entry.
void PhysicsWorld::Impl::ForgetBodyOn(const BodyState& gone) {
  const Object* object = &gone.rigidbody->object();
  const auto it = bodyOn.find(object);
  if (it == bodyOn.end() || it->second != &gone) return;
  bodyOn.erase(it);
  for (auto& b : bodies)
    if (b.get() != &gone && &b->rigidbody->object() == object) {
      bodyOn.emplace(object, b.get());
      return;
    }
}

Role PhysicsWorld::Impl::RoleFor(const Collider& collider, BodyState*& attached) const {
  attached = nullptr;
  if (!collider.isActiveAndEnabled() || !collider.HasGeometry()) return Role::None;
  if (BodyState* body = BodyAbove(collider.object()); body && body->active) attached = body;
  if (!attached) return Role::Static;
  const bool separate = collider.isTrigger || collider.Shape().kind == ColliderShape::Kind::Mesh;
  return separate ? Role::Follower : Role::Member;
}

// False (said once) while the collider's size or its object's transform is something Bullet cannot take.
bool PhysicsWorld::Impl::CheckPlaceable(ColliderState& c, const Placement& placement) {
  const bool placeable = Placeable(placement) && Finite(c.collider->Shape());
  if (!placeable && !c.unplaceable)
    Log::Warning(
        "Collider on \"{}\": its size or its object's position, rotation or scale is not a number; it takes no part in "
        "physics until it is",
        c.collider->object().name);
  c.unplaceable = !placeable;
  return placeable;
}

void PhysicsWorld::Impl::SyncCollider(ColliderState& c, bool refilter) {
  BodyState* attached = nullptr;
  Role role = RoleFor(*c.collider, attached);
  Placement placement = role == Role::None ? Placement{} : WorldPlacement(c.collider->transform());
  if (role != Role::None && !CheckPlaceable(c, placement)) {
    role = Role::None;
    attached = nullptr;
    placement = Placement{};
  }
  const bool changed = role != c.role || attached != c.attached || c.collider->Shape() != c.shape ||
                       c.collider->isTrigger != c.trigger || placement.scale != c.placed.scale;
  if (changed) return Rebuild(c, role, attached, placement);
  if (role == Role::Member) {
    const btTransform relative = RelativeTransform(c.collider->object(), attached->rigidbody->object(), c.shape.center);
    if (!(relative == c.relative)) {
      c.relative = relative;
      Dismantle(*attached);
    }
    return;
  }
  if (c.waiting) {
    c.layer = ValidLayer(c.collider->object().layer);
    if (!placement.SamePose(c.placed)) {
      c.placed = placement;
      Wait(c);
    }
    return;
  }
  if (!c.object) return;
  if (refilter || c.layer != ValidLayer(c.collider->object().layer)) {
    c.layer = ValidLayer(c.collider->object().layer);
    Readd(*c.object, false);
  }
  if (!placement.SamePose(c.placed)) PlaceStandalone(c, placement);
}

void PhysicsWorld::Impl::Rebuild(ColliderState& c, Role role, BodyState* attached, const Placement& placement) {
  Teardown(c);
  c.role = role;
  c.attached = attached;
  c.shape = c.collider->Shape();
  c.trigger = c.collider->isTrigger;
  c.placed = placement;
  if (role == Role::None) return;
  c.built = BuildBulletShape(*c.collider, placement.scale);
  // Nothing to build (said by the builder): the role is kept, so it is not tried again until the collider
  // changes, and the collider is not in the world meanwhile.
  if (!c.built) return;
  if (role == Role::Member) {
    c.relative = RelativeTransform(c.collider->object(), attached->rigidbody->object(), c.shape.center);
    Dismantle(*attached);
    return;
  }
  if (role == Role::Static && c.built->NeedsCooking()) return Wait(c);
  CookMeshShape(*c.built);
  AddStandalone(c);
}

void PhysicsWorld::Impl::Wait(ColliderState& c) {
  c.waiting = true;
  c.layer = ValidLayer(c.collider->object().layer);
  // A little wider than the mesh, so that rounding in the transform never leaves a face outside.
  btTransformAabb(c.built->low, c.built->high, kBoundsSlack, StandaloneTransform(c.placed, c.shape.center), c.low,
                  c.high);
}

void PhysicsWorld::Impl::Cook(ColliderState& c) {
  c.waiting = false;
  CookMeshShape(*c.built);
  AddStandalone(c);
}

// Before a step: every waiting mesh that a body, or a collider following one, could meet within the step.
void PhysicsWorld::Impl::CookWithinReach(float dt) {
  struct Reach {
    btVector3 low, high;
    int layer;
  };
  std::vector<Reach> reaches;
  auto reachOf = [&](const btCollisionObject& object, const btRigidBody* moving, int layer) {
    Reach r{{0, 0, 0}, {0, 0, 0}, layer};
    object.getCollisionShape()->getAabb(object.getWorldTransform(), r.low, r.high);
    btScalar travel = kReachMargin;
    if (moving) {
      const btScalar pull = moving->getGravity().length() + moving->getTotalForce().length() * moving->getInvMass();
      travel += (moving->getLinearVelocity().length() + pull * dt) * dt;
    }
    r.low -= btVector3(travel, travel, travel);
    r.high += btVector3(travel, travel, travel);
    reaches.push_back(r);
  };
  for (const auto& b : bodies)
    if (b->active && b->body) reachOf(*b->body, b->body.get(), b->layer);
  for (const auto& c : colliders)
    if (c->role == Role::Follower && c->object)
      reachOf(*c->object, c->attached && c->attached->body ? c->attached->body.get() : nullptr, c->layer);
  if (reaches.empty()) return;
  for (auto& c : colliders) {
    if (!c->waiting) continue;
    const bool reached = std::any_of(reaches.begin(), reaches.end(), [&](const Reach& r) {
      return (matrix[c->layer] & LayerBit(r.layer)) != 0 && TestAabbAgainstAabb2(c->low, c->high, r.low, r.high);
    });
    if (reached) Cook(*c);
  }
}

// The waiting meshes the ray enters before its closest hit so far, nearest first, each cooked and tried:
// a ray rarely gets past the first chunk it meets, so the chunks behind stay waiting.
void PhysicsWorld::Impl::CookAlongRay(const btVector3& from, const btVector3& to, std::uint32_t mask,
                                      LayerRayCallback& result) {
  std::vector<std::pair<btScalar, ColliderState*>> crossed;
  for (auto& c : colliders)
    if (c->waiting && (mask & LayerBit(c->layer)) != 0)
      if (const std::optional<btScalar> entry = SegmentEntry(from, to, c->low, c->high))
        crossed.push_back({*entry, c.get()});
  std::sort(crossed.begin(), crossed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  btTransform start = btTransform::getIdentity(), end = btTransform::getIdentity();
  start.setOrigin(from);
  end.setOrigin(to);
  for (const auto& [entry, c] : crossed) {
    if (entry >= result.m_closestHitFraction) break;
    Cook(*c);
    btCollisionWorld::rayTestSingle(start, end, c->object.get(), c->object->getCollisionShape(),
                                    c->object->getWorldTransform(), result);
  }
}

void PhysicsWorld::Impl::AddStandalone(ColliderState& c) {
  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.built->shape.get());
  c.object->setUserPointer(static_cast<Owner*>(&c));
  int flags = c.role == Role::Follower ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (c.built->edges) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;  // see SmoothMeshEdges
  c.object->setCollisionFlags(flags);
  // Scenery sleeps (its bounds move only when we move it); a follower is checked every step.
  c.object->forceActivationState(c.role == Role::Follower ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c.layer = ValidLayer(c.collider->object().layer);
  c.onBody = c.role == Role::Follower;
  c.dynamic = false;
  c.owningBody = c.attached;
  c.object->setWorldTransform(StandaloneTransform(c.placed, c.shape.center));
  world.addCollisionObject(c.object.get(), kAllGroups, kAllGroups);
}

void PhysicsWorld::Impl::PlaceStandalone(ColliderState& c, const Placement& placement) {
  c.placed = placement;
  c.object->setWorldTransform(StandaloneTransform(placement, c.shape.center));
  world.updateSingleAabb(c.object.get());
}

void PhysicsWorld::Impl::Teardown(ColliderState& c) {
  if (c.object) world.removeCollisionObject(c.object.get());
  c.object.reset();
  // The body's compound points at this member's shape: it must go before the shape does.
  if (c.role == Role::Member && c.attached) Dismantle(*c.attached);
  c.built.reset();
  c.waiting = false;
  c.role = Role::None;
  c.attached = nullptr;
}

void PhysicsWorld::Impl::Readd(btCollisionObject& object, bool isBody) {
  if (isBody) {
    auto& body = static_cast<btRigidBody&>(object);
    world.removeRigidBody(&body);
    world.addRigidBody(&body, kAllGroups, kAllGroups);
  } else {
    world.removeCollisionObject(&object);
    world.addCollisionObject(&object, kAllGroups, kAllGroups);
  }
}

// A body's object given a transform that is not a number goes back to where the body was.
bool PhysicsWorld::Impl::RestorePlacement(BodyState& b) {
  Transform& t = b.rigidbody->transform();
  if (Placeable(WorldPlacement(t))) return true;
  if (!b.unplaceable)
    Log::Warning("Rigidbody on \"{}\": its position, rotation or scale is not a number; put back where the body was",
                 b.rigidbody->object().name);
  t.SetPosition(b.placed.position);
  t.SetRotation(b.placed.rotation);
  b.unplaceable = !Placeable(WorldPlacement(t));  // still broken when a parent's transform is the broken one
  return !b.unplaceable;
}

void PhysicsWorld::Impl::SyncBody(BodyState& b, bool refilter, bool stepping) {
  if (SettingsOf(*b.rigidbody) != b.settings) Dismantle(b);
  if (!b.body) Assemble(b);
  const Object& object = b.rigidbody->object();
  if (refilter || b.layer != ValidLayer(object.layer)) {
    b.layer = ValidLayer(object.layer);
    Readd(*b.body, true);
  }
  const Placement placement = WorldPlacement(object.transform());
  if (!placement.SamePose(b.placed)) Teleport(b, placement);
  PushState(b, stepping);
}

void PhysicsWorld::Impl::Dismantle(BodyState& b) {
  if (!b.body) return;
  b.angularVelocity = FromBullet(b.body->getAngularVelocity());
  world.removeRigidBody(b.body.get());
  b.body.reset();
  b.compound.reset();
  b.empty.reset();
}

void PhysicsWorld::Impl::Assemble(BodyState& b) {
  const Rigidbody& r = *b.rigidbody;
  b.settings = SettingsOf(r);
  b.members.clear();
  for (auto& c : colliders)
    if (c->role == Role::Member && c->attached == &b && c->built) b.members.push_back(c.get());
  b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
  for (ColliderState* m : b.members) b.compound->addChildShape(m->relative, m->built->shape.get());
  if (b.members.empty()) {
    b.empty = std::make_unique<btEmptyShape>();
    b.compound->addChildShape(btTransform::getIdentity(), b.empty.get());
  }
  const float mass = b.settings.kinematic ? 0.0f : UsableMass(r);
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f) b.compound->calculateLocalInertia(mass, inertia);
  b.placed = WorldPlacement(r.object().transform());
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
  info.m_startWorldTransform = MakeTransform(b.placed.position, b.placed.rotation);
  b.body = std::make_unique<btRigidBody>(info);
  if (b.settings.kinematic)
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  b.body->setActivationState(DISABLE_DEACTIVATION);
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);  // gravity is set per body, see PushState
  if (b.settings.freezeRotation)
    b.body->setAngularFactor(0.0f);
  else
    b.body->setAngularVelocity(ToBullet(b.angularVelocity));
  // Fast bodies sweep a sphere between steps so they cannot pass through thin scenery (chunk quads).
  btVector3 low, high;
  b.compound->getAabb(btTransform::getIdentity(), low, high);
  const btVector3 extent = high - low;
  const float thinnest = std::min({extent.x(), extent.y(), extent.z()});
  if (!b.members.empty() && thinnest > 0.0f) {
    b.body->setCcdMotionThreshold(0.5f * thinnest);
    b.body->setCcdSweptSphereRadius(0.4f * thinnest);
  }
  b.body->setUserPointer(static_cast<Owner*>(&b));
  b.layer = ValidLayer(r.object().layer);
  b.onBody = true;
  b.dynamic = !b.settings.kinematic;
  b.owningBody = &b;
  world.addRigidBody(b.body.get(), kAllGroups, kAllGroups);
}

void PhysicsWorld::Impl::Teleport(BodyState& b, const Placement& placement) {
  b.placed = placement;
  const btTransform t = MakeTransform(placement.position, placement.rotation);
  b.body->setWorldTransform(t);
  if (!b.settings.kinematic) b.body->setInterpolationWorldTransform(t);
  world.updateSingleAabb(b.body.get());
}

void PhysicsWorld::Impl::PushState(BodyState& b, bool stepping) {
  Rigidbody& r = *b.rigidbody;
  btRigidBody& body = *b.body;
  if (!b.settings.kinematic) {
    if (!std::isfinite(r.velocity.x) || !std::isfinite(r.velocity.y) || !std::isfinite(r.velocity.z)) {
      Log::Warning("Rigidbody on \"{}\": velocity is not finite; set to zero", r.object().name);
      r.velocity = glm::vec3(0.0f);
    }
    body.setLinearVelocity(ToBullet(r.velocity));
  }
  body.setGravity(r.useGravity ? world.getGravity() : btVector3(0, 0, 0));
  body.setDamping(1.0f - std::exp(-std::max(0.0f, r.drag)), 1.0f - std::exp(-kAngularDrag));
  // Forces belong to the step: a ray cast's sync must not apply them a second time.
  if (stepping) {
    body.applyCentralForce(ToBullet(r.pendingForce()));
    r.ClearPendingForce();
  }
}

// -- after a step --

void PhysicsWorld::Impl::WriteBack() {
  for (auto& b : bodies) {
    if (!b->active || !b->body || b->settings.kinematic) continue;
    Transform& t = b->rigidbody->transform();
    const btTransform& moved = b->body->getWorldTransform();
    t.SetPosition(FromBullet(moved.getOrigin()));
    t.SetRotation(QuatFromBullet(moved.getRotation()));
    b->placed = WorldPlacement(t);  // read back, so the next sync sees no teleport
    b->rigidbody->velocity = FromBullet(b->body->getLinearVelocity());
  }
}

std::vector<ContactTracker::Contact> PhysicsWorld::Impl::Touching() const {
  std::vector<ContactTracker::Contact> touching;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btManifoldPoint* deepest = nullptr;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() <= kTouchDistance && (!deepest || p.getDistance() < deepest->getDistance())) deepest = &p;
    }
    if (!deepest) continue;
    const Owner* a = OwnerOf(m->getBody0());
    const Owner* b = OwnerOf(m->getBody1());
    Collider* ca = a ? a->ColliderAt(deepest->m_index0) : nullptr;
    Collider* cb = b ? b->ColliderAt(deepest->m_index1) : nullptr;
    const ColliderState* sa = ca ? Find(*ca) : nullptr;
    const ColliderState* sb = cb ? Find(*cb) : nullptr;
    if (!sa || !sb || sa == sb) continue;
    // As in any engine: a trigger needs a body on one side, a collision a body the solver moves.
    if (!sa->trigger && !sb->trigger && !a->dynamic && !b->dynamic) continue;
    const glm::vec3 point =
        0.5f * (FromBullet(deepest->getPositionWorldOnA()) + FromBullet(deepest->getPositionWorldOnB()));
    touching.push_back({ca, sa->id, cb, sb->id, point, FromBullet(deepest->m_normalWorldOnB)});
  }
  return touching;
}

bool PhysicsWorld::Impl::InWorld(const Collider& collider) const {
  const ColliderState* c = Find(collider);
  if (!c || c->role == Role::None || !c->built) return false;
  return c->role != Role::Member || (c->attached && c->attached->body);
}

// ---- the service ----

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Register(Collider& collider) {
  if (impl_->colliderOf.count(&collider)) return;
  auto state = std::make_unique<ColliderState>();
  state->collider = &collider;
  state->id = impl_->nextId++;
  impl_->colliderOf[&collider] = state.get();
  impl_->colliders.push_back(std::move(state));
}

void PhysicsWorld::Register(Rigidbody& body) {
  if (impl_->bodyOf.count(&body)) return;
  auto state = std::make_unique<BodyState>();
  state->rigidbody = &body;
  impl_->bodyOf[&body] = state.get();
  impl_->bodyOn.try_emplace(&body.object(), state.get());
  impl_->bodies.push_back(std::move(state));
}

void PhysicsWorld::FixedStep(float dt) {
  impl_->Sync(true);
  impl_->CookWithinReach(dt);
  impl_->world.stepSimulation(dt, 0);
  impl_->WriteBack();
  impl_->contacts.Update(impl_->Touching(), [this](const Collider& c) { return impl_->InWorld(c); });
}

void PhysicsWorld::OnComponentDestroyed(Component& component) {
  if (const auto it = impl_->colliderOf.find(&component); it != impl_->colliderOf.end()) {
    ColliderState* state = it->second;
    impl_->contacts.Forget(*state->collider);
    impl_->Teardown(*state);
    impl_->colliderOf.erase(it);
    std::erase_if(impl_->colliders, [state](const auto& c) { return c.get() == state; });
  }
  if (const auto it = impl_->bodyOf.find(&component); it != impl_->bodyOf.end()) {
    BodyState* state = it->second;
    impl_->Dismantle(*state);
    for (auto& c : impl_->colliders)
      if (c->attached == state) impl_->Teardown(*c);  // they become static at the next sync
    impl_->bodyOf.erase(it);
    impl_->ForgetBodyOn(*state);
    std::erase_if(impl_->bodies, [state](const auto& b) { return b.get() == state; });
  }
}

void PhysicsWorld::Sync(Collider& collider) {
  // Not registered (a template's, or one whose object is not active yet): the next step finds it.
  if (ColliderState* state = impl_->Find(collider)) impl_->SyncCollider(*state, false);
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
  hit = RaycastHit{};
  const float length = std::min(maxDistance, kLongestRay);
  const float directionLength = glm::length(ray.direction);
  if (!(directionLength > 0.0f) || !std::isfinite(directionLength) ||
      !std::isfinite(ray.origin.x + ray.origin.y + ray.origin.z)) {
    Log::Warning("Physics.Raycast: the ray needs a finite origin and a non-zero direction");
    return false;
  }
  if (!(length > 0.0f)) return false;
  impl_->Sync(false);
  impl_->world.updateAabbs();  // bodies moved by the last step still have the bounds from before it
  const btVector3 from = ToBullet(ray.origin);
  const btVector3 to = ToBullet(ray.origin + ray.direction / directionLength * length);
  LayerRayCallback result(layerMask);
  impl_->world.rayTest(from, to, result);
  impl_->CookAlongRay(from, to, layerMask, result);
  if (!result.collider) return false;
  hit.collider = result.collider;
  hit.distance = result.m_closestHitFraction * length;
  hit.point = FromBullet(from.lerp(to, result.m_closestHitFraction));
  hit.normal = glm::normalize(FromBullet(result.normal));
  return true;
}

glm::vec3 PhysicsWorld::gravity() const { return FromBullet(impl_->world.getGravity()); }
void PhysicsWorld::SetGravity(glm::vec3 gravity) { impl_->world.setGravity(ToBullet(gravity)); }

bool PhysicsWorld::Contains(const Collider& collider) const { return impl_->InWorld(collider); }

}  // namespace rt
