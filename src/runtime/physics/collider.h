// The base of every collider: a trigger flag and the geometry the physics world gives its object.
//
// A collider joins the physics world when it is created and leaves it when it is destroyed. Between steps
// the world reads the collider's current state: enabled or not, the object's layer and transform, the
// geometry. A collider whose object or ancestors carry no Rigidbody is static; moving its object moves it.
#pragma once

#include <string_view>

#include "runtime/object/object.h"
#include "runtime/physics/collider_shape.h"

namespace rt {

class Rigidbody;

class Collider : public Component {
 public:
  // A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and pushes nothing.
  Notified<bool, Collider> isTrigger{*this, false};

  // The geometry in the collider's own space, before the object's scale.
  virtual ColliderShape Shape() const = 0;
  // Nothing to collide with (a mesh collider without triangles): the world keeps no body for it.
  virtual bool HasGeometry() const { return true; }

  // The Rigidbody on this object or the nearest ancestor that carries one, or null.
  Rigidbody* attachedRigidbody() const;

  void OnCreate() override;

 protected:
  template <class C>
  static void DescribeCollider(FieldTable<C>& f) {
    f.Field("isTrigger", static_cast<Notified<bool, Collider> C::*>(&Collider::isTrigger));
  }
};

}  // namespace rt
