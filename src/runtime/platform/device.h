// Facts about the device the game runs on.
#pragma once

#include <cstdint>

namespace rt::device {

// This build is a desktop program, never a web player.
bool IsWebPlayer();

// The number of processors that can run work at once; at least 1, also when the system cannot tell.
int ProcessorCount();

// The memory this process can have: the machine's physical memory, or less where the process's address
// space or data limit (ulimit -v, -d) is lower.
std::uint64_t MemoryBytes();

}  // namespace rt::device
