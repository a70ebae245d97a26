// Voxel ids that every layer reads: a chunk's voxels are 16-bit ids into the engine's block table.
#pragma once

#include <cstdint>

namespace Voxaria {

// What a voxel read returns where the chunk that would hold the voxel is not loaded; look-ups read it as 0.
inline constexpr std::uint16_t kUnloadedVoxel = 65535;

}  // namespace Voxaria
