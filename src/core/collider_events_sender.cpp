/*
 * Each frame this turns the object's position into a chunk and a voxel index, then tells the
 * block's handler of an enter or a stay by comparing with the last voxel remembered.
 */
#include "core/collider_events_sender.h"

#include "core/engine.h"
#include "core/voxel_events.h"
#include "core/voxel_info.h"

namespace Voxaria {

void ColliderEventsSender::OnUpdate() {
  const glm::vec3 position = transform().position();
  const rt::Object* chunkObject = Engine::PositionToChunk(position);
  Chunk* chunk = chunkObject ? chunkObject->GetComponent<Chunk>() : nullptr;
  if (!chunk) return;
  // None only for a position no voxel index can hold, which the conversion has reported.
  const std::optional<Index> index = chunk->PositionToVoxelIndex(position);
  if (!index) return;
  const VoxelInfo voxelInfo(*index, chunk);
  {
    const TemporaryHandlerCopy copy(voxelInfo.GetVoxel());
    if (VoxelEvents* handler = copy.handler()) SendEnterOrStay(*handler, voxelInfo);
  }
  // Stored only after sending: stored earlier, the comparison in SendEnterOrStay would always
  // match and no enter would ever be sent.
  lastChunk = chunk;
  lastIndex = index;
}

void ColliderEventsSender::SendEnterOrStay(VoxelEvents& handler, const VoxelInfo& voxelInfo) const {
  // Indices repeat from chunk to chunk, so (0,0,0) in a neighbouring chunk still counts as an
  // enter.
  if (lastChunk.get() != voxelInfo.chunk.get() || !voxelInfo.index.IsEqual(lastIndex))
    handler.OnBlockEnter(object(), voxelInfo);
  else
    handler.OnBlockStay(object(), voxelInfo);
}

}  // namespace Voxaria
