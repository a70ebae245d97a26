// How much memory a world of given settings holds once it is loaded around the player: the chunks that one
// spawn sequence prepares (every visited position, and each one's six neighbours), times a chunk's voxels.
//
// World start refuses settings whose loaded world would not fit in memory, rather than let it grow until
// the system ends the program.
#pragma once

#include <cstdint>

namespace Voxaria {

// The chunks a spawn sequence with this spawn distance and height range leaves loaded: the columns it
// visits (|dx|, |dz| <= distance and |dx| + |dz| below 1.3 x distance) on every layer it visits, the ring of
// horizontal neighbours around them, and a layer of neighbours above and below. As a floating-point count,
// since absurd settings exceed any integer.
double ChunksKeptLoaded(int spawnDistance, int heightRange);

// Those chunks' voxels in bytes: side length cubed, two bytes each.
double LoadedWorldBytes(int sideLength, int spawnDistance, int heightRange);

}  // namespace Voxaria
