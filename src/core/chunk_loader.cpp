#include "core/chunk_loader.h"

#include "core/chunk_manager.h"
#include "core/engine.h"
#include "core/server_link.h"

namespace Voxaria {

namespace {

bool ConnectedOrHosting(rt::Runtime& runtime) {
  const rt::Network* net = rt::Network::Of(runtime);
  return net && (net->isClient() || net->isServer());
}

bool Tracking() { return Engine::EnableMultiplayer && Engine::MultiplayerTrackPosition; }

}  // namespace

bool ChunkLoader::Working() const {
  if (!Engine::Initialized || !ChunkManager::Initialized) return false;
  return !Engine::EnableMultiplayer || ConnectedOrHosting(runtime());
}

void ChunkLoader::OnUpdate() {
  if (!Working()) return;
  // A position without a chunk (not finite, outside the world) has been reported; the last chunk stays.
  currentChunkIndex = Engine::PositionToChunkIndex(transform().position());
  if (!currentChunkIndex) return;
  // The first working frame always counts as a change: there is no last chunk yet.
  if (!currentChunkIndex->IsEqual(lastChunkIndex)) {
    ChunkManager::SpawnChunks(currentChunkIndex->x, currentChunkIndex->y, currentChunkIndex->z);
    if (Tracking())
      if (ServerLink* link = NetworkServerLink()) link->ReportPosition(*currentChunkIndex);
  }
  lastChunkIndex = currentChunkIndex;
}

void ChunkLoader::OnConnectedToServer() {
  if (Tracking()) StartTask(InitialPositionUpdate());
}

rt::Task ChunkLoader::InitialPositionUpdate() {
  for (;;) {
    ServerLink* link = NetworkServerLink();
    if (link && currentChunkIndex) {
      link->ReportPosition(*currentChunkIndex);
      link->ReportRange(Engine::ChunkSpawnDistance);
      co_return;
    }
    co_await rt::EndOfFrame{};
  }
}

}  // namespace Voxaria
