/*
 * Runs the host's side of multiplayer: it answers requests for chunk data, checks, applies and
 * relays block edits, and saves the world at intervals. Client calls enter through the receivers
 * bound in BindCalls, while the host's own edits come straight from VoxariaClient. An accepted
 * edit is applied through the VoxariaClient on the same object, then sent to the other players. A
 * data request is served at once or waits in its player's queue, which OnUpdate drains as the
 * limits on served chunks allow.
 */
#include "network/voxaria_server.h"

#include <cstdint>
#include <glm/vec3.hpp>

#include "core/chunk.h"
#include "core/chunk_manager.h"
#include "core/engine.h"
#include "network/voxaria_client.h"
#include "persistence/chunk_data_files.h"
#include "persistence/chunk_data_string.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

namespace Voxaria {

namespace {

rt::Network* NetworkOf(const rt::Component& c) { return rt::Network::Of(c.runtime()); }

bool OnHost(const rt::Component& c) {
  const rt::Network* net = NetworkOf(c);
  return net && net->isServer();
}

// A client -> server call counts only when its first argument is the player it came from.
bool FromNamedPlayer(const rt::RemoteCall& call) { return call.Player(0) == call.sender(); }

// Rounds toward minus infinity, where C++ division truncates toward zero, so that voxels at
// negative positions fall in the right chunk. With b = 16, a = -1 gives 0 - 1 = -1, and a = -16,
// which divides evenly, gives -1 as well.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// Data requests and edits both get their chunk here, so one that is not yet loaded on the host can
// still be sent or edited. Null when spawning yields no object, or one without a Chunk.
Chunk* ChunkForServer(const Index& index) {
  rt::Object* object = ChunkManager::SpawnChunkFromServer(index);
  Chunk* chunk = object ? object->GetComponent<Chunk>() : nullptr;
  if (!chunk) return nullptr;
  // The server never sends, edits or saves a chunk whose voxels were never filled.
  if (!chunk->VoxelsDone) chunk->CreateVoxel();
  chunk->Lifetime = 0.0f;
  return chunk;
}

void VoxariaServer::Describe(rt::FieldTable<VoxariaServer>& f) {
  f.Field("AutosaveTime", &VoxariaServer::AutosaveTime).Field("EnableDebugLog", &VoxariaServer::EnableDebugLog);
}

void VoxariaServer::OnCreate() {
  if (!Engine::EnableMultiplayer) rt::Log::Warning("Voxaria: Multiplayer is disabled. Unexpected behavior may occur.");
  // VoxariaClient's static senders find their network view through this handle, so it is set
  // whether or not this device is the host.
  Engine::VoxariaNetwork = rt::Handle<rt::Object>(&object());
  ResetPlayerTables();
  BindCalls();
  if (OnHost(*this)) rt::Log::Info("VoxariaServer: Server initialized.");
}

void VoxariaServer::BindCalls() {
  auto* view = GetComponent<rt::NetworkView>();
  if (!view) {
    rt::Log::Error("VoxariaServer: The network object \"{}\" has no network view; no call reaches the server.",
                   object().name);
    return;
  }
  // Each receiver acts only on the host and only for calls that name their own sender.
  auto onHost = [this](void (*act)(VoxariaServer&, const rt::RemoteCall&)) {
    // The role is tested when a call arrives, not when it is bound, because binding happens
    // wherever this component is created.
    return [this, act](const rt::RemoteCall& call) {
      if (OnHost(*this) && FromNamedPlayer(call)) act(*this, call);
    };
  };
  view->Bind(std::string(calls::kSendVoxelData), calls::RequestSchema(),
             onHost([](VoxariaServer& s, const rt::RemoteCall& c) {
               s.SendVoxelData(c.Player(0), c.Int(1), c.Int(2), c.Int(3));
             }));
  view->Bind(
      std::string(calls::kServerPlaceBlock), calls::EditSchema(),
      onHost([](VoxariaServer& s, const rt::RemoteCall& c) { s.ServerPlaceBlock(calls::EditArguments::From(c)); }));
  view->Bind(
      std::string(calls::kServerChangeBlock), calls::EditSchema(),
      onHost([](VoxariaServer& s, const rt::RemoteCall& c) { s.ServerChangeBlock(calls::EditArguments::From(c)); }));
  view->Bind(std::string(calls::kUpdatePlayerPosition), calls::RequestSchema(),
             onHost([](VoxariaServer& s, const rt::RemoteCall& c) {
               s.UpdatePlayerPosition(c.Player(0), c.Int(1), c.Int(2), c.Int(3));
             }));
  view->Bind(std::string(calls::kUpdatePlayerRange), calls::RangeSchema(),
             onHost([](VoxariaServer& s, const rt::RemoteCall& c) { s.UpdatePlayerRange(c.Player(0), c.Int(1)); }));
}

void VoxariaServer::ResetPlayerTables() {
  playerPositions.clear();
  playerRanges.clear();
}

// ---- every frame ----

void VoxariaServer::OnUpdate() {
  Autosave();
  // Tried every frame, because room appears whenever a served chunk goes away or is taken over by
  // the host's spawning.
  if (OnHost(*this)) ServeWaitingRequests();
}

void VoxariaServer::Autosave() {
  // Written as a negated comparison so that zero, negative and NaN intervals all turn autosaving
  // off.
  if (!(AutosaveTime > 0.0001f)) return;
  // The test comes before the addition, so the save falls in the frame after the interval is
  // reached: with an interval of 10 and frames of 4 seconds the count goes 4, 8, 12, and the
  // fourth frame saves and restarts from zero.
  if (autosaveElapsed >= AutosaveTime) {
    autosaveElapsed = 0.0f;
    Engine::SaveWorld();
  } else {
    autosaveElapsed += runtime().time().deltaTime;
  }
}

// ---- players ----

void VoxariaServer::OnPlayerConnected(rt::NetworkPlayer /*player*/) {
  if (EnableDebugLog) rt::Log::Info("VoxariaServer: Player connected to server.");
}

void VoxariaServer::OnPlayerDisconnected(rt::NetworkPlayer player) {
  // Whatever the tracking setting: a player who left must not keep entries (or requests) that a later
  // player could be mistaken for.
  playerPositions.erase(player);
  playerRanges.erase(player);
  waitingRequests_.erase(player);
  servedChunks_.erase(player);
  if (EnableDebugLog) rt::Log::Info("VoxariaServer: Player disconnected from server.");
}

void VoxariaServer::UpdatePlayerPosition(rt::NetworkPlayer player, int x, int y, int z) {
  // A chunk index, not a world position; each report replaces the last, and IsChunkInPlayerRange
  // compares it with the edited chunk.
  playerPositions[player] = Index(x, y, z);
  if (EnableDebugLog)
    rt::Log::Info("VoxariaServer: Updated player position. Player {}, position: ({:.1f}, {:.1f}, {:.1f})", player,
                  float(x), float(y), float(z));
}

void VoxariaServer::UpdatePlayerRange(rt::NetworkPlayer player, int range) {
  playerRanges[player] = range;
  if (EnableDebugLog) rt::Log::Info("VoxariaServer: Updated player range. Player: {}, range: {}", player, range);
}

// Tests each axis on its own, so the range is a cube of chunks and not a sphere: with range 2, a
// player in chunk 5 reaches chunks 3 to 7 on that axis. False when either the position or the
// range was never reported; a caller that wants to treat such players otherwise must check first.
bool VoxariaServer::IsChunkInPlayerRange(rt::NetworkPlayer player, const Index& c) const {
  const auto position = playerPositions.find(player);
  const auto range = playerRanges.find(player);
  if (position == playerPositions.end() || range == playerRanges.end()) return false;
  const Index& p = position->second;
  // In 64 bits: the difference of two far chunk indices does not fit in 32.
  const std::int64_t r = range->second;
  auto within = [r](std::int32_t a, std::int32_t b) {
    const std::int64_t d = std::int64_t(a) - std::int64_t(b);
    return (d < 0 ? -d : d) <= r;
  };
  return within(p.x, c.x) && within(p.y, c.y) && within(p.z, c.z);
}

// ---- chunk data ----

void VoxariaServer::SendVoxelData(rt::NetworkPlayer requester, int x, int y, int z) {
  const Index index(x, y, z);
  if (!Engine::ChunkIndexInWorld(index)) {
    rt::Log::Warning("VoxariaServer: Dropped a chunk data request from player {}: the chunk {} lies outside the world.",
                     requester, index.ToString());
    return;
  }
  const bool exists = ChunkManager::GetChunkComponent(index) != nullptr;
  std::deque<Index>& waiting = waitingRequests_[requester];
  // A chunk that already stands costs no slot, so it is answered at once, even ahead of waiting
  // requests. A new one is made straight away only when this player has nothing queued, which
  // keeps such requests in order, and when both the player's limit and the shared limit leave
  // room.
  if (exists || (waiting.empty() && LiveServedChunks(requester) < kServedChunksPerPlayer &&
                 LiveServedChunks(rt::NetworkPlayer{-1}) < kServedChunksInAll))
    return Serve(requester, index);
  if (waiting.size() >= kWaitingRequestsPerPlayer) {
    rt::Log::Warning("VoxariaServer: Dropped a chunk data request from player {}: too many requests wait already.",
                     requester);
    return;
  }
  waiting.push_back(index);
}

// Chunks made for a player's requests that still stand as the server's own (not yet taken over by the
// host's spawning); player -1 counts them for everyone.
int VoxariaServer::LiveServedChunks(rt::NetworkPlayer player) {
  int count = 0;
  for (auto& [who, chunks] : servedChunks_) {
    // Counting also prunes: handles whose chunk is gone or no longer has DisableMesh set are
    // removed from every player's list, not just the one asked about, and this is what frees
    // slots.
    std::erase_if(chunks, [](const rt::Handle<Chunk>& h) { return !h || !h->DisableMesh; });
    if (player.id < 0 || who == player) count += int(chunks.size());
  }
  return count;
}

void VoxariaServer::Serve(rt::NetworkPlayer requester, const Index& index) {
  // Must be read before ChunkForServer, which may create the chunk and would make every request
  // look like one for an existing chunk.
  const bool existed = ChunkManager::GetChunkComponent(index) != nullptr;
  Chunk* chunk = ChunkForServer(index);
  if (!chunk) return;
  // Only a chunk this request brought into being uses up one of the player's slots; asking again
  // for a standing chunk adds no second entry.
  if (!existed && chunk->DisableMesh) servedChunks_[requester].emplace_back(chunk);
  const std::vector<std::uint8_t> bytes = StringToBytes(ChunkDataFiles::CompressData(*chunk));
  if (auto* view = GetComponent<rt::NetworkView>())
    view->Send(calls::kReceiveVoxelData, requester, {index.x, index.y, index.z, bytes});
}

void VoxariaServer::ServeWaitingRequests() {
  for (auto& [player, waiting] : waitingRequests_) {
    while (!waiting.empty()) {
      const bool exists = ChunkManager::GetChunkComponent(waiting.front()) != nullptr;
      // Stops at the first request that needs a new chunk when no slot is free, and leaves those
      // behind it in order for a later frame. A full player does not hold up the others, as the
      // outer loop goes on to the next queue.
      if (!exists && (LiveServedChunks(player) >= kServedChunksPerPlayer ||
                      LiveServedChunks(rt::NetworkPlayer{-1}) >= kServedChunksInAll))
        break;
      const Index next = waiting.front();
      // Taken off the queue before serving, so a request whose chunk cannot be made is dropped
      // instead of blocking the queue; the index is copied first because popping ends the life of
      // the front element.
      waiting.pop_front();
      Serve(player, next);
    }
  }
}

// ---- block edits ----

void VoxariaServer::ServerPlaceBlock(const calls::EditArguments& edit) {
  if (EnableDebugLog) rt::Log::Info("VoxariaServer: Received PlaceBlock from player {}", edit.sender);
  RelayVoxelChange(edit, false);
}

void VoxariaServer::ServerChangeBlock(const calls::EditArguments& edit) {
  if (EnableDebugLog) rt::Log::Info("VoxariaServer: Received ChangeBlock from player {}", edit.sender);
  RelayVoxelChange(edit, true);
}

std::optional<calls::EditArguments> VoxariaServer::CheckedEdit(const calls::EditArguments& e) const {
  const int side = Engine::ChunkSideLength;
  // Logs the reason and returns an empty optional, so each failed check can end the function in
  // one statement.
  auto drop = [&](std::string_view why) {
    rt::Log::Warning("VoxariaServer: Dropped an edit from player {}: {}.", e.sender, why);
    return std::nullopt;
  };
  if (!calls::IsBlockId(e.voxelId)) return drop(fmt::format("the voxel id {} is not in the block table", e.voxelId));
  // Both -1 and side pass, since an edit may name the voxel just outside a face; the loop further
  // down moves it into the neighbouring chunk.
  for (int v : {e.x, e.y, e.z})
    if (v < -1 || v > side) return drop(fmt::format("the voxel index {},{},{} lies outside the chunk", e.x, e.y, e.z));
  const Index named(e.chunkX, e.chunkY, e.chunkZ);
  if (!Engine::ChunkIndexInWorld(named))
    return drop(fmt::format("the chunk {} lies outside the world", named.ToString()));
  // The voxel one step past a face belongs to the neighbour: edit that chunk, wherever this one stands.
  calls::EditArguments held = e;
  const int local[3] = {e.x, e.y, e.z};
  const int chunkAxis[3] = {e.chunkX, e.chunkY, e.chunkZ};
  int outLocal[3], outChunk[3];
  for (int a = 0; a < 3; ++a) {
    // Goes through the voxel's position in the whole world, in 64 bits because chunk index times
    // side can exceed 32. With side 16, local 16 in chunk 2 is global 48, giving chunk 3, local 0;
    // local -1 in chunk 0 is global -1, giving chunk -1, local 15. An index already inside its
    // chunk comes out unchanged.
    const std::int64_t global = std::int64_t(chunkAxis[a]) * side + local[a];
    const std::int64_t c = FloorDivide(global, side);
    outChunk[a] = int(c);
    outLocal[a] = int(global - c * side);
  }
  held.x = outLocal[0], held.y = outLocal[1], held.z = outLocal[2];
  held.chunkX = outChunk[0], held.chunkY = outChunk[1], held.chunkZ = outChunk[2];
  // Checked a second time because the step into the neighbour can leave the world even though the
  // named chunk lies inside it.
  if (!Engine::ChunkIndexInWorld(Index(held.chunkX, held.chunkY, held.chunkZ)))
    return drop("the voxel lies outside the world");
  return held;
}

void VoxariaServer::RelayVoxelChange(const calls::EditArguments& received, bool isChange) {
  const std::optional<calls::EditArguments> edit = CheckedEdit(received);
  if (!edit) return;
  ApplyVoxelChangeLocally(*edit, isChange);
  rt::Network* net = NetworkOf(*this);
  auto* view = GetComponent<rt::NetworkView>();
  if (!net || !view) return;
  const Index chunk(edit->chunkX, edit->chunkY, edit->chunkZ);
  for (const rt::NetworkPlayer player : net->connections()) {
    // The host has had the edit through ApplyVoxelChangeLocally, so sending it here would apply it
    // twice.
    if (player == net->player()) continue;
    // A player is skipped only when both reports are in and the chunk is out of range; one who has
    // not yet reported a position and a range gets every edit. The player who made the edit is not
    // left out, as clients change their world only on this relay.
    if (Engine::MultiplayerTrackPosition && playerPositions.count(player) && playerRanges.count(player) &&
        !IsChunkInPlayerRange(player, chunk))
      continue;
    if (EnableDebugLog) rt::Log::Info("VoxariaServer: Sending voxel change to player {}", player);
    view->Send(isChange ? calls::kReceiveChangeBlock : calls::kReceivePlaceBlock, player, edit->ToArguments());
  }
}

void VoxariaServer::ApplyVoxelChangeLocally(const calls::EditArguments& edit, bool isChange) {
  // Loads and fills the chunk first, because the client's receiver looks it up and does nothing
  // when it is not there.
  if (!ChunkForServer(Index(edit.chunkX, edit.chunkY, edit.chunkZ))) return;
  auto* client = GetComponent<VoxariaClient>();
  if (!client) {
    rt::Log::Error("VoxariaServer: The network object has no VoxariaClient; the edit is not applied.");
    return;
  }
  calls::EditArguments local = edit;
  // Only this copy names the host's player; the relay to the others still carries the player who
  // made the edit.
  local.sender = NetworkOf(*this)->player();
  if (isChange)
    client->ReceiveChangeBlock(local);
  else
    client->ReceivePlaceBlock(local);
}

}  // namespace Voxaria
