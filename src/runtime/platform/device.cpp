/*
 * Answers each question with a fresh query to the thread library or POSIX, keeping no state.
 */
#include "runtime/platform/device.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <thread>

namespace rt::device {

bool IsWebPlayer() { return false; }

int ProcessorCount() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

std::uint64_t MemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 when it cannot tell; the total then starts at UINT64_MAX and a finite limit
  // can still lower it.
  std::uint64_t memory = pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : UINT64_MAX;
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      memory = std::min(memory, std::uint64_t(limit.rlim_cur));
  }
  return memory;
}

}  // namespace rt::device
