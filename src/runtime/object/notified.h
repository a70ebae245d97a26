// A field that reads as a plain value and tells its owner when it is written.
//
// Transforms, layers and collider settings are plain fields that game code writes directly; the physics
// world must still learn which colliders changed without looking at every one of them each step. A
// Notified<T> field converts to `const T&` for reading and calls `owner->NoteChanged()` on every write.
// Where a template needs the value itself (glm's operators, fmt), call the field: `t.localPosition()`.
#pragma once

#include <utility>

namespace rt {

template <class T, class Owner>
class Notified {
 public:
  Notified(Owner& owner, T value) : owner_(&owner), value_(std::move(value)) {}
  Notified(const Notified&) = delete;

  Notified& operator=(const T& value) {
    value_ = value;
    owner_->NoteChanged();
    return *this;
  }
  Notified& operator=(const Notified& other) { return *this = other.value_; }
  template <class U>
  Notified& operator+=(const U& delta) {
    return *this = value_ + delta;
  }

  operator const T&() const { return value_; }
  const T& operator()() const { return value_; }

 private:
  Owner* owner_;
  T value_;
};

}  // namespace rt
