/*
 * Voxel reads and writes forwarded to the chunk, whose handle is resolved afresh on every call.
 */
#include "core/voxel_info.h"

#include "core/engine.h"

std::uint16_t VoxelInfo::GetVoxel() const {
  const Voxaria::Chunk* target = chunk.get();
  return target ? target->GetVoxel(index) : Voxaria::kUnloadedVoxel;
}

// With the chunk gone, the id looked up is 65535.
Voxaria::Voxel* VoxelInfo::GetVoxelType() const { return Voxaria::Engine::GetVoxelType(GetVoxel()); }

void VoxelInfo::SetVoxel(std::uint16_t voxelId, bool updateMesh) const {
  if (Voxaria::Chunk* target = chunk.get()) target->SetVoxel(index, voxelId, updateMesh);
}
