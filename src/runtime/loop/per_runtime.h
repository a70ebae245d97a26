// State that the game keeps in "static" fields lives per runtime.
//
//   struct Engine { static inline rt::PerRuntime<int> ChunkSideLength{16}; };
//   Engine::ChunkSideLength = 8;            // writes the current runtime's value
//   int n = Engine::ChunkSideLength;        // reads it
//
// Two runtimes in one process share nothing, and every runtime starts from the declared initial values.
// Hot loops should read the value once into a local.
#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

#include "runtime/loop/runtime.h"

namespace rt {

namespace detail {
std::size_t NextStateKey();
}

template <class T>
class PerRuntime {
 public:
  PerRuntime() : key_(detail::NextStateKey()) {}
  explicit PerRuntime(T initial) : key_(detail::NextStateKey()), initial_(std::move(initial)) {}
  PerRuntime(const PerRuntime&) = delete;
  PerRuntime& operator=(const PerRuntime&) = delete;

  T& get() const { return Runtime::Current().template StateSlot<T>(key_, initial_); }
  operator T&() const { return get(); }  // NOLINT: reads like the plain static it stands for
  T* operator->() const { return &get(); }
  template <class U>
  PerRuntime& operator=(U&& value) {
    get() = std::forward<U>(value);
    return *this;
  }

 private:
  std::size_t key_;
  T initial_{};
};

}  // namespace rt
