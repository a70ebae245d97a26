// Watches the memory that code under test asks for, through a replacement of the global operator new of
// the test programs: the peak of what is held at once since the watch began, and a limit beyond which an
// allocation fails with std::bad_alloc, as it would on a machine out of memory.
//
// One watch at a time, on the thread that made it; the rest of the program is not affected while none is.
#pragma once

#include <cstddef>

namespace testing_support {

class AllocationWatch {
 public:
  // With a limit, any single allocation of more than `largestAllocation` bytes fails.
  explicit AllocationWatch(std::size_t largestAllocation = 0);
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;

  // The most bytes held at once by allocations made since the watch began (as the allocator rounds them).
  std::size_t PeakBytes() const;
  // Allocations refused for the limit.
  int Refused() const;
};

}  // namespace testing_support
