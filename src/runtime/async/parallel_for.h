// Loops spread over the thread pool while the caller waits for them:
//
//   rt::ParallelFor(pool, chunks.size(), [&](std::size_t i) { strings[i] = Encode(*chunks[i]); });
//   rt::ParallelForInOrder(pool, chunks.size(),
//                          [&](std::size_t i) { strings[i] = Encode(*chunks[i]); },   // any thread
//                          [&](std::size_t i) { Store(*chunks[i], strings[i]); });    // this thread, in order
//
// The calling thread makes items too, so a call never waits behind jobs queued before it: it waits only
// for items that pool threads have already taken, and with a busy (or stopped) pool it makes every item
// itself. Each item is made exactly once. Items may read what the caller holds, since the caller does
// nothing else until the last one has ended, but they are made at the same time: each writes only its
// own results. With ParallelForInOrder the caller takes each item as soon as it and every item before it
// are made, so its own share of the work (what must stay on its thread) overlaps the making of the rest.
//
// The first exception that making or taking an item throws is rethrown once every item has ended; an item
// whose making threw is not taken, and no item is taken after a take threw.
#pragma once

#include <cstddef>
#include <functional>

#include "runtime/async/thread_pool.h"

namespace rt {

void ParallelFor(ThreadPool& pool, std::size_t count, const std::function<void(std::size_t)>& make);

void ParallelForInOrder(ThreadPool& pool, std::size_t count, const std::function<void(std::size_t)>& make,
                        const std::function<void(std::size_t)>& take);

}  // namespace rt
