// The Engine's ray casts and position conversions: from a ray or a world position to the chunk and voxel
// it meets, and from a voxel back to its position.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/chunk.h"
#include "core/chunk_extension.h"
#include "core/chunk_manager.h"
#include "core/engine.h"
#include "core/grid_rounding.h"
#include "core/position_text.h"
#include "runtime/log/log.h"
#include "runtime/physics/physics.h"

namespace Voxaria {

namespace {

// Chunk objects are placed at float positions: beyond this an index would not survive the trip.
constexpr std::int64_t kLargestExactChunkIndex = std::int64_t(1) << 24;

bool ChunkAxisInWorld(std::int64_t c, std::int64_t side) {
  if (c > kLargestExactChunkIndex || c < -kLargestExactChunkIndex) return false;
  const std::int64_t first = c * side;
  const std::int64_t last = first + side - 1;
  return first >= std::numeric_limits<std::int32_t>::min() && last <= std::numeric_limits<std::int32_t>::max();
}

// The chunk a ray met: the object's own, or its parent's for an extra part of a chunk; none for
// anything else.
Chunk* ChunkOfHit(const rt::RaycastHit& hit) {
  const rt::Object* object = hit.object();
  if (!object) return nullptr;
  if (!object->GetComponent<ChunkExtension>()) return object->GetComponent<Chunk>();
  const rt::Object* parent = object->parent();
  Chunk* chunk = parent ? parent->GetComponent<Chunk>() : nullptr;
  if (!chunk)
    rt::Log::Warning(
        "Voxaria: VoxelRaycast met the chunk part {}, which is not the child of a chunk; no voxel is found.",
        object->name);
  return chunk;
}

// A bad id has no type; its block is not passed over.
bool PassedOverWhenIgnoringTransparency(std::uint16_t voxelId) {
  const Voxel* type = Engine::GetVoxelType(voxelId);
  return type && type->VTransparency != Transparency::solid;
}

}  // namespace

std::optional<VoxelInfo> Engine::VoxelRaycast(const rt::Ray& ray, float range, bool ignoreTransparent) {
  return VoxelRaycast(ray.origin, ray.direction, range, ignoreTransparent);
}

std::optional<VoxelInfo> Engine::VoxelRaycast(glm::vec3 origin, glm::vec3 direction, float range,
                                              bool ignoreTransparent) {
  // A loop rather than the recursion it reads like: a tall column of see-through blocks must not
  // cost a stack frame per block.
  for (;;) {
    rt::RaycastHit hit;
    if (!rt::Physics::Raycast(rt::Ray{origin, direction}, hit, range)) return std::nullopt;
    Chunk* chunk = ChunkOfHit(hit);
    if (!chunk) return std::nullopt;
    const std::optional<Index> index = chunk->PositionToVoxelIndex(hit.point, hit.normal, false);
    if (!index) return std::nullopt;
    if (ignoreTransparent && PassedOverWhenIgnoringTransparency(chunk->GetVoxel(*index))) {
      origin = hit.point - glm::vec3(0.0f, 0.5f, 0.0f);
      direction = glm::vec3(0.0f, -1.0f, 0.0f);
      range -= hit.distance;
      continue;
    }
    const std::optional<Index> adjacent = chunk->PositionToVoxelIndex(hit.point, hit.normal, true);
    if (!adjacent) return std::nullopt;
    return VoxelInfo(*index, *adjacent, rt::Handle<Chunk>(chunk));
  }
}

bool Engine::ChunkIndexInWorld(const Index& index) {
  const std::int64_t side = std::max(ChunkSideLength.get(), 1);
  return ChunkAxisInWorld(index.x, side) && ChunkAxisInWorld(index.y, side) && ChunkAxisInWorld(index.z, side);
}

std::optional<Index> Engine::PositionToChunkIndex(glm::vec3 position) {
  const int side = ChunkSideLength;
  if (side < 1) {
    rt::Log::Error(
        "Voxaria: PositionToChunkIndex: the chunk side length {} is below 1; the position {} lies in no chunk.", side,
        PositionText(position));
    return std::nullopt;
  }
  const glm::vec3 scale = ChunkScale;
  std::int32_t chunk[3] = {0, 0, 0};
  for (int axis = 0; axis < 3; ++axis) {
    const std::optional<std::int32_t> global = RoundHalfToEven(double(position[axis] / scale[axis]));
    if (!global) {
      rt::Log::Error("Voxaria: PositionToChunkIndex: the position {} is not finite or lies outside the world; refused.",
                     PositionText(position));
      return std::nullopt;
    }
    chunk[axis] = static_cast<std::int32_t>(FloorDivide(*global, side));
  }
  const Index index(chunk[0], chunk[1], chunk[2]);
  if (!ChunkIndexInWorld(index)) {
    rt::Log::Error("Voxaria: PositionToChunkIndex: the position {} lies outside the world; refused.",
                   PositionText(position));
    return std::nullopt;
  }
  return index;
}

rt::Object* Engine::PositionToChunk(glm::vec3 position) {
  const std::optional<Index> index = PositionToChunkIndex(position);
  return index ? ChunkManager::GetChunk(*index) : nullptr;
}

std::optional<VoxelInfo> Engine::PositionToVoxelInfo(glm::vec3 position) {
  const rt::Object* object = PositionToChunk(position);
  Chunk* chunk = object ? object->GetComponent<Chunk>() : nullptr;
  if (!chunk) return std::nullopt;
  const std::optional<Index> index = chunk->PositionToVoxelIndex(position);
  if (!index) return std::nullopt;
  return VoxelInfo(*index, rt::Handle<Chunk>(chunk));
}

std::optional<glm::vec3> Engine::VoxelInfoToPosition(const VoxelInfo& voxelInfo) {
  const Chunk* chunk = voxelInfo.chunk.get();
  if (!chunk) {
    rt::Log::Error("Voxaria: VoxelInfoToPosition: the chunk of voxel {} is gone; it has no position.",
                   voxelInfo.index.ToString());
    return std::nullopt;
  }
  return chunk->VoxelIndexToPosition(voxelInfo.index);
}

}  // namespace Voxaria
