// Facts about the device the game runs on.
#pragma once

namespace rt::device {

// This build is a desktop program, never a web player.
bool IsWebPlayer();

// The number of processors that can run work at once; at least 1, also when the system cannot tell.
int ProcessorCount();

}  // namespace rt::device
