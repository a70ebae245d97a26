#include "core/chunk_loader.h"

#include "core/chunk_manager.h"
#include "core/engine.h"

namespace Voxaria {

namespace {
// The network layer is not part of the game yet: a multiplayer world is neither connected nor hosting.
bool ConnectedOrHosting() { return false; }
}  // namespace

bool ChunkLoader::Working() const {
  if (!Engine::Initialized || !ChunkManager::Initialized) return false;
  return !Engine::EnableMultiplayer || ConnectedOrHosting();
}

void ChunkLoader::OnUpdate() {
  if (!Working()) return;
  // A position without a chunk (not finite, outside the world) has been reported; the last chunk stays.
  currentChunkIndex = Engine::PositionToChunkIndex(transform().position());
  if (!currentChunkIndex) return;
  // The first working frame always counts as a change: there is no last chunk yet.
  if (!currentChunkIndex->IsEqual(lastChunkIndex)) {
    ChunkManager::SpawnChunks(currentChunkIndex->x, currentChunkIndex->y, currentChunkIndex->z);
    // With position tracking the multiplayer client reports the new chunk to the server here.
  }
  lastChunkIndex = currentChunkIndex;
}

}  // namespace Voxaria
