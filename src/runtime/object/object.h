// Objects and components: the tree the game is made of.
//
// An object has a name, a tag, a layer, an active flag, a transform, ordered children and ordered
// components. Components carry the game's behaviour; the runtime calls their hooks in the frame order of
// the loop (see runtime.h). Objects are created by the runtime (CreateObject, Instantiate, scene loads) and
// destroyed by it at the end of the frame in which Destroy was asked for.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/object/handle.h"
#include "runtime/object/notified.h"
#include "runtime/object/transform.h"

namespace rt {

class Runtime;
class Task;
class ComponentType;
class AssetStore;
class Collider;
struct Collision;
using TaskId = std::uint64_t;

// The lists through which the runtime reaches components, each in creation order: every live component,
// those still waiting for their start hook, and one per per-frame hook (see Runtime::RunPhase).
enum class ComponentList : std::uint8_t { Live, Unstarted, FixedUpdate, Update, LateUpdate, Gui, Count };
constexpr std::size_t kComponentListCount = static_cast<std::size_t>(ComponentList::Count);

// Both objects and components own a slot in their runtime's table, which is what handles check.
class Tracked {
 public:
  const SlotTable* TrackingTable() const { return table_; }
  SlotRef TrackingSlot() const { return slot_; }

 protected:
  SlotTable* table_ = nullptr;
  SlotRef slot_;
  friend class Runtime;
};

class Component : public Tracked {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  Object& object() const { return *object_; }
  Transform& transform() const;
  Runtime& runtime() const;
  const ComponentType& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Something about this component that others mirror changed (see Object::NoteChanged).
  void NoteChanged();
  bool isActiveAndEnabled() const;
  // Its place in the order components joined the runtime, which is the order of every phase.
  std::uint64_t creationOrder() const { return serial_; }

  template <class T>
  T* GetComponent() const;

  // Starts a task owned by this component: its first step runs now, inside the call; it ends when this
  // component's object is destroyed.
  TaskId StartTask(Task task);
  void StopTask(TaskId id);
  void StopAllTasks();

  // Calls `action` after `delaySeconds` of game time and then every `periodSeconds`, catching up when a
  // frame spans several periods. Ends with the object.
  void InvokeRepeating(std::function<void()> action, float delaySeconds, float periodSeconds);
  void CancelInvokes();

  // A component whose fixed-step, per-frame, after-frame or immediate-GUI hook has nothing to do can
  // leave that phase and come back when it has work again, so a world of thousands of quiet components
  // costs a frame nothing. A component that comes back while that phase runs is called from the next
  // run of the phase on; otherwise it keeps its place in creation order.
  void SetHookActive(ComponentList hook, bool on);
  bool hookActive(ComponentList hook) const { return (pausedHooks_ & Bit(hook)) == 0; }

  // Hooks. Defaults do nothing. The per-frame ones also note that they ran: a type that does not
  // override one is then left out of that phase from the next frame on (an override that calls the
  // default body here opts out the same way).
  virtual void OnCreate() {}  // inside instantiate, once every component of the copy exists
  virtual void OnStart() {}   // just before the first fixed-step or per-frame hook
  virtual void OnUpdate() { LeftAtDefault(ComponentList::Update); }
  virtual void OnFixedUpdate() { LeftAtDefault(ComponentList::FixedUpdate); }
  virtual void OnLateUpdate() { LeftAtDefault(ComponentList::LateUpdate); }
  virtual void OnGui() { LeftAtDefault(ComponentList::Gui); }
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

 private:
  friend class Object;
  friend class Runtime;
  static constexpr std::uint32_t kUnlisted = UINT32_MAX;
  static constexpr std::uint8_t Bit(ComponentList list) { return std::uint8_t(1u << static_cast<unsigned>(list)); }
  void LeftAtDefault(ComponentList hook) { defaultHooks_ |= Bit(hook); }
  bool IsDefault(ComponentList hook) const { return (defaultHooks_ & Bit(hook)) != 0; }
  std::uint32_t& ListSlot(ComponentList list) { return listSlots_[static_cast<std::size_t>(list)]; }

  Object* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool registered_ = false;
  std::uint8_t defaultHooks_ = 0;  // per-frame hooks found not overridden, one bit per list
  std::uint8_t pausedHooks_ = 0;   // per-frame hooks left on request (SetHookActive), one bit per list
  std::uint64_t serial_ = 0;       // creation order: the order of every list
  // This component's place in each of its runtime's lists, so that leaving one costs nothing.
  std::array<std::uint32_t, kComponentListCount> listSlots_ = MakeUnlisted();
  static constexpr std::array<std::uint32_t, kComponentListCount> MakeUnlisted() {
    std::array<std::uint32_t, kComponentListCount> slots{};
    slots.fill(kUnlisted);
    return slots;
  }
};

class Object : public Tracked {
 public:
  Object(Runtime& runtime, std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  std::string name;
  std::string tag = "Untagged";
  Notified<int, Object> layer{*this, 0};

  Runtime& runtime() const { return runtime_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Object* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  Object* GetChild(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  // Moves this object under `newParent` (none: to the scene's roots), keeping its world placement if asked.
  void SetParent(Object* newParent, bool keepWorld = true);
  // A direct child by name, or a path of names separated by "/" ("List/ListPanel").
  Object* Find(std::string_view path) const;
  // This object's place among its parent's children (or among the scene's roots), 0 first. Moving it
  // shifts the siblings between the old and the new place by one; an index past the end means last.
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }
  // Puts the children in `order` first, in that order, and the others after them as they were, in one
  // pass (moving each with SetSiblingIndex would shift the rest every time). Objects that are not children
  // of this one, and repeats, are left out of `order`.
  void SetChildOrder(const std::vector<Object*>& order);

  bool activeSelf() const { return activeSelf_; }
  // Kept up to date by SetActive and SetParent rather than walked up the parents on every call.
  bool activeInHierarchy() const { return chainActive_ && !isTemplate_; }
  void SetActive(bool on);

  // Templates are loaded from assets and never run hooks; instantiating one makes a live copy.
  bool isTemplate() const { return isTemplate_; }
  bool destroyPending() const { return destroyPending_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  Component& AddComponent(std::unique_ptr<Component> component, const ComponentType& type);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Self first, then the children depth-first in order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Depth-first pre-order walk over this object and its descendants.
  void ForEachInTree(const std::function<void(Object&)>& visit);

  // This object's placement, layer, activity or parent changed, or one of its components changed: the
  // runtime lists it once for those that mirror the scene (the physics world) to look at again, so
  // they need not look at every object every step. Writes to the transform and the layer call it.
  void NoteChanged();

 private:
  friend class Runtime;
  friend class Transform;
  friend class AssetStore;
  Runtime& runtime_;
  Transform transform_;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // Recomputes chainActive_ for this object and its descendants from the parent's.
  void RefreshActiveInTree();

  bool activeSelf_ = true;
  bool chainActive_ = true;  // this object and every ancestor are active
  bool isTemplate_ = false;
  bool destroyPending_ = false;
  bool survivesSceneLoad_ = false;
  bool registeredTree_ = false;  // part of the live scene: its components run hooks
  bool changeNoted_ = false;     // listed since the mirrors last looked (Runtime::TakeChangedObjects)
};

// ---- templates ----

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

template <class T>
T* Object::GetComponent() const {
  for (const auto& c : components_)
    if (T* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
  std::vector<T*> found;
  for (const auto& c : components_)
    if (T* t = dynamic_cast<T*>(c.get())) found.push_back(t);
  return found;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy() && !isTemplate_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  if (!includeInactive && !activeInHierarchy() && !isTemplate_) return found;
  for (T* t : GetComponents<T>()) found.push_back(t);
  for (const auto& child : children_)
    for (T* t : child->GetComponentsInChildren<T>(includeInactive)) found.push_back(t);
  return found;
}

template <class T>
T* Object::GetComponentInParent() const {
  for (const Object* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace rt

#include "runtime/object/component_registry.h"

namespace rt {

template <class T>
T* ReferenceTarget(Object* o) {
  if constexpr (std::is_same_v<T, Object>)
    return o;
  else
    return o->GetComponent<T>();
}

template <class T>
T* CloneContext::Map(T* source) const {
  if (!source) return nullptr;
  if constexpr (std::is_same_v<T, Object>) {
    const auto it = objects.find(source);
    return it == objects.end() ? source : it->second;
  } else {
    const auto it = components.find(source);
    return it == components.end() ? source : static_cast<T*>(it->second);
  }
}

template <class T, class... Args>
T& Object::AddComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *component;
  AddComponent(std::move(component), ComponentRegistry::Instance().Get<T>());
  return ref;
}
}  // namespace rt
