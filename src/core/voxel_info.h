// One voxel of one chunk, together with the empty cell in front of the face through which it was found.
//
// The index is relative to the chunk and may lie outside it; reads and writes then continue in the
// chunk's neighbours. Only ray casts know the face they came through, so only they fill adjacentIndex.
#pragma once

#include <cstdint>
#include <optional>

#include "core/chunk.h"
#include "core/index.h"
#include "core/voxel.h"
#include "runtime/object/handle.h"

class VoxelInfo {
 public:
  std::optional<Index> adjacentIndex;
  Index index;
  rt::Handle<Voxaria::Chunk> chunk;

  VoxelInfo(Index index_, rt::Handle<Voxaria::Chunk> chunk_) : index(index_), chunk(chunk_) {}
  VoxelInfo(int x, int y, int z, rt::Handle<Voxaria::Chunk> chunk_) : index(x, y, z), chunk(chunk_) {}
  VoxelInfo(Index index_, Index adjacentIndex_, rt::Handle<Voxaria::Chunk> chunk_)
      : adjacentIndex(adjacentIndex_), index(index_), chunk(chunk_) {}
  VoxelInfo(int x, int y, int z, int ax, int ay, int az, rt::Handle<Voxaria::Chunk> chunk_)
      : adjacentIndex(Index(ax, ay, az)), index(x, y, z), chunk(chunk_) {}

  // The id at the index, following neighbours; kUnloadedVoxel where the chunk (or a needed neighbour)
  // is gone.
  std::uint16_t GetVoxel() const;
  // The block type of GetVoxel(); none (reported by the block table) for an id without one.
  Voxaria::Voxel* GetVoxelType() const;
  // Writes through the chunk, flagging rebuilds with updateMesh; no events, nothing sent. A VoxelInfo
  // whose chunk is gone writes nothing.
  void SetVoxel(std::uint16_t voxelId, bool updateMesh) const;
};
