// A loop spread over the thread pool while the caller waits for it:
//
//   rt::ParallelFor(pool, chunks.size(), [&](std::size_t i) { strings[i] = Encode(*chunks[i]); });
//
// The calling thread takes items too, so the call never waits behind jobs queued before it: it waits only
// for the items pool threads have already taken, and with a busy (or stopped) pool it runs every item
// itself. Each item runs exactly once. Items may read what the caller holds, since the caller does nothing
// else until the last item has ended, but they run at the same time: each writes only its own results.
// The first exception an item throws is rethrown once every item has ended; the other items still run.
#pragma once

#include <cstddef>
#include <functional>

#include "runtime/async/thread_pool.h"

namespace rt {

void ParallelFor(ThreadPool& pool, std::size_t count, const std::function<void(std::size_t)>& item);

}  // namespace rt
