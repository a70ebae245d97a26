#include "support/allocation_watch.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace testing_support {

namespace {

// Plain globals read by every allocation of the process: only the watching thread changes them, and
// only the watching thread's allocations are counted (a thread_local flag), so no other thread is slowed.
struct WatchState {
  bool active = false;
  std::size_t largestAllocation = 0;
  std::size_t held = 0;
  std::size_t peak = 0;
  int refused = 0;
};

thread_local WatchState watch;

void* Allocate(std::size_t size) {
  if (watch.active && watch.largestAllocation > 0 && size > watch.largestAllocation) {
    ++watch.refused;
    throw std::bad_alloc();
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  if (watch.active) {
    watch.held += ::malloc_usable_size(p);
    if (watch.held > watch.peak) watch.peak = watch.held;
  }
  return p;
}

void Release(void* p) {
  if (!p) return;
  if (watch.active) {
    const std::size_t size = ::malloc_usable_size(p);
    // Memory from before the watch may be freed during it; what is held never goes below the start.
    watch.held = size < watch.held ? watch.held - size : 0;
  }
  std::free(p);
}

}  // namespace

AllocationWatch::AllocationWatch(std::size_t largestAllocation) {
  watch = WatchState{true, largestAllocation, 0, 0, 0};
}

AllocationWatch::~AllocationWatch() { watch.active = false; }

std::size_t AllocationWatch::PeakBytes() const { return watch.peak; }
int AllocationWatch::Refused() const { return watch.refused; }

}  // namespace testing_support

void* operator new(std::size_t size) { return testing_support::Allocate(size); }
void* operator new[](std::size_t size) { return testing_support::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return testing_support::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return testing_support::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { testing_support::Release(p); }
void operator delete[](void* p) noexcept { testing_support::Release(p); }
void operator delete(void* p, std::size_t) noexcept { testing_support::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { testing_support::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { testing_support::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { testing_support::Release(p); }
