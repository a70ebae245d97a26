/*
 * Keeps the object tree consistent while it changes: parents own their children, and every move
 * also updates the cached activity flag. Changes that others mirror pass through NoteChanged, from
 * a component to its object and from there to the runtime. Components reach the runtime's lists at
 * once when their object is already registered, and otherwise when its tree is. Work on root
 * objects is left to the runtime, which owns them.
 */
#include "runtime/object/object.h"

#include <algorithm>
#include <unordered_map>

#include "runtime/loop/runtime.h"

namespace rt {

// ---- Component ----

Transform& Component::transform() const { return object_->transform(); }
Runtime& Component::runtime() const { return object_->runtime(); }
bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  NoteChanged();
}

void Component::NoteChanged() {
  // There is no object until AddComponent sets one, so a component may already call SetEnabled in
  // its constructor.
  if (object_) object_->NoteChanged();
}

TaskId Component::StartTask(Task task) {
  if (object_->destroyPending() || object_->isTemplate()) return 0;  // it would be cancelled at once anyway
  return runtime().tasks().Start(std::move(task), this);
}

void Component::StopTask(TaskId id) { runtime().tasks().Stop(id); }
void Component::StopAllTasks() { runtime().tasks().StopOwnedBy(this); }

void Component::InvokeRepeating(std::function<void()> action, float delaySeconds, float periodSeconds) {
  runtime().InvokeRepeating(*this, std::move(action), delaySeconds, periodSeconds);
}
void Component::CancelInvokes() { runtime().CancelInvokes(*this); }

void Component::SetHookActive(ComponentList hook, bool on) {
  // Live and Unstarted are not hooks and cannot be paused. Returning when nothing changes keeps
  // Rejoin and Leave to real transitions.
  if (hook == ComponentList::Live || hook == ComponentList::Unstarted || hookActive(hook) == on) return;
  if (on) {
    pausedHooks_ &= std::uint8_t(~Bit(hook));
    if (registered_) runtime().Rejoin(*this, hook);
  } else {
    pausedHooks_ |= Bit(hook);
    if (registered_) runtime().Leave(*this, hook);
  }
}

// ---- Object ----

Object::Object(Runtime& runtime, std::string objectName)
    : name(std::move(objectName)), runtime_(runtime), transform_(*this) {
  table_ = &runtime.slots();
  slot_ = runtime.slots().Add(this);
}

Object::~Object() {
  // Children and components go first, while this object's slot still reads as live for them.
  children_.clear();
  // Slots are released while the components still exist, so handles to any of them already read as
  // missing when the first destructor runs.
  for (auto& c : components_) runtime_.slots().Remove(c->slot_);
  components_.clear();
  runtime_.slots().Remove(slot_);
}

// Trusts the parent's cached flag instead of walking up, so each object is updated before its
// children.
void Object::RefreshActiveInTree() {
  chainActive_ = activeSelf_ && (!parent_ || parent_->chainActive_);
  for (const auto& child : children_) child->RefreshActiveInTree();
}

void Object::NoteChanged() {
  // The flag takes the runtime's answer: after false, the next change asks again; after true,
  // further changes cost only this test.
  if (!changeNoted_ && registeredTree_) changeNoted_ = runtime_.NoteChanged(*this);
}

void Object::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  // Must come before the activeInHierarchy test below, which reads the cached flag. Switching an
  // object on under an inactive parent therefore activates nothing.
  RefreshActiveInTree();
  NoteChanged();
  if (on && activeInHierarchy()) runtime_.ActivateTree(*this);
}

Component& Object::AddComponent(std::unique_ptr<Component> component, const ComponentType& type) {
  Component& ref = *component;
  ref.object_ = this;
  ref.type_ = &type;
  ref.table_ = &runtime_.slots();
  ref.slot_ = runtime_.slots().Add(&ref);
  components_.push_back(std::move(component));
  // Components added to a live object join the frame at once; a template's or one under construction
  // joins when its tree is registered.
  if (registeredTree_) runtime_.RegisterComponent(ref);
  return ref;
}

void Object::SetParent(Object* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  for (const Object* p = newParent; p; p = p->parent_)
    if (p == this) return;  // an object cannot become its own descendant
  // Taken while `parent_` still names the old parent, since the world placement depends on it.
  const glm::vec3 worldPos = transform_.position();
  const glm::quat worldRot = transform_.rotation();
  const glm::vec3 worldScale = transform_.lossyScale();

  // Owns this object between the two lists; erasing its entry without moving the pointer out first
  // would destroy the object in the middle of its own method.
  std::unique_ptr<Object> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    self = std::move(*it);
    siblings.erase(it);
  } else {
    self = runtime_.DetachRoot(*this);
  }
  parent_ = newParent;
  if (newParent)
    newParent->children_.push_back(std::move(self));
  else
    runtime_.AdoptRoot(std::move(self));

  RefreshActiveInTree();
  NoteChanged();
  if (keepWorld) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    // The division is per axis: a world scale of 6 under a parent scale of 2 gives a local scale
    // of 3.
    const glm::vec3 parentScale = newParent ? newParent->transform_.lossyScale() : glm::vec3(1.0f);
    transform_.localScale = worldScale / parentScale;
  }
}

namespace {

template <class List>
auto FindIn(List& siblings, const Object* self) {
  return std::find_if(siblings.begin(), siblings.end(), [self](const auto& c) { return c.get() == self; });
}

template <class List>
void MoveWithin(List& siblings, const Object* self, std::size_t index) {
  const auto from = FindIn(siblings, self);
  if (from == siblings.end()) return;
  // The list holds at least `self` here, so size() - 1 cannot wrap, and SIZE_MAX is clamped to the
  // last place.
  const std::size_t to = std::min(index, siblings.size() - 1);
  const auto target = siblings.begin() + static_cast<std::ptrdiff_t>(to);
  // Rotating only the span between both places keeps the others in order. In A B C D, moving B to
  // 3 gives A C D B, and moving D to 1 gives A D B C.
  if (target > from)
    std::rotate(from, from + 1, target + 1);
  else if (target < from)
    std::rotate(target, from, from + 1);
}

}  // namespace

std::size_t Object::GetSiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : runtime_.roots();
  return static_cast<std::size_t>(FindIn(siblings, this) - siblings.begin());
}

void Object::SetSiblingIndex(std::size_t index) {
  if (parent_)
    MoveWithin(parent_->children_, this, index);
  else
    runtime_.MoveRoot(*this, index);
}

void Object::SetChildOrder(const std::vector<Object*>& order) {
  std::unordered_map<const Object*, std::size_t> at;
  at.reserve(children_.size());
  for (std::size_t i = 0; i < children_.size(); ++i) at.emplace(children_[i].get(), i);
  std::vector<std::unique_ptr<Object>> reordered;
  reordered.reserve(children_.size());
  // Strangers are not in the map, and a child already taken has left a null pointer behind, which
  // skips repeats. Children A B C with the order C, C, A become C A B.
  for (Object* child : order)
    if (const auto it = at.find(child); it != at.end() && children_[it->second])
      reordered.push_back(std::move(children_[it->second]));
  for (auto& child : children_)
    if (child) reordered.push_back(std::move(child));
  children_ = std::move(reordered);
}

// Lives here, next to the sibling moves it shares its rotation with.
void Runtime::MoveRoot(Object& object, std::size_t index) { MoveWithin(roots_, &object, index); }

// Goes down one name at a time and takes the first child that matches, without returning to try a
// later one of the same name. A trailing slash changes nothing: "A/" finds "A".
Object* Object::Find(std::string_view path) const {
  const Object* current = this;
  while (!path.empty() && current) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (const auto& child : current->children_)
      if (child->name == part) {
        next = child.get();
        break;
      }
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  // Still at the start only when the path was empty, which counts as not found.
  return const_cast<Object*>(current == this ? nullptr : current);
}

void Object::ForEachInTree(const std::function<void(Object&)>& visit) {
  visit(*this);
  // Indexed, with the size read again each time, so `visit` may append children without
  // invalidating the loop; those are visited too.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInTree(visit);
}

}  // namespace rt
