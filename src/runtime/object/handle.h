// Generation-checked weak handles to objects and components.
//
// Every reference the game keeps to an object or a component is a Handle: when the target is destroyed its
// slot's generation moves on, and every handle to it reads as missing from then on. Nothing dangles.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace rt {

struct SlotRef {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never a live generation, so a default SlotRef is always missing
};

// One per runtime: maps slot indices to live pointers. Freed slots are reused with a new generation.
class SlotTable {
 public:
  SlotRef Add(void* target);
  void Remove(SlotRef ref);
  void* Get(SlotRef ref) const {
    if (ref.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[ref.index];
    return slot.generation == ref.generation ? slot.target : nullptr;
  }

 private:
  struct Slot {
    void* target = nullptr;
    std::uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

class Object;
class Component;

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  // From a live target; defined in component.h / object.h where the slot is known.
  Handle(T* target);  // NOLINT: a raw pointer converts to a handle, as a reference in the game would
  Handle(T& target) : Handle(&target) {}

  template <class U>
  requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Handle(const Handle<U>& other)
      : table_(other.table_), ref_(other.ref_), cached_(other.cached_) {}

  T* get() const { return table_ && table_->Get(ref_) ? cached_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  // Stale handles compare equal to none.
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  // Casts to a derived component type; gives none when the target is not one.
  template <class U>
  Handle<U> As() const {
    Handle<U> h;
    if (U* u = dynamic_cast<U*>(get())) h = Handle<U>(u);
    return h;
  }

 private:
  template <class U>
  friend class Handle;
  const SlotTable* table_ = nullptr;
  SlotRef ref_;
  T* cached_ = nullptr;
};

// Objects and components both carry their slot; the constructor only needs these two accessors.
template <class T>
Handle<T>::Handle(T* target) {
  static_assert(std::is_same_v<T, Object> || std::is_base_of_v<Component, T>, "handles name objects or components");
  if (!target) return;
  table_ = target->TrackingTable();
  ref_ = target->TrackingSlot();
  cached_ = target;
}

}  // namespace rt
