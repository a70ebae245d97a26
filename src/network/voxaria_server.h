// The server half of the multiplayer layer, on the network object of every peer; its remote calls act on
// the host only. It serves chunk data to the player who asks, applies every block edit to the host's world
// first and relays it to the players in range (the editor included), keeps the chunk position and range
// each player reports, and saves the world at a fixed period. It also publishes the network object as
// Engine::VoxariaNetwork.
//
// The host checks what a client sends before acting on it: a call whose first argument is not the player
// it came from is ignored; an edit with a voxel id outside the block table, a voxel index more than one step
// outside the chunk, or a chunk index outside the world is dropped with a warning. An edit is applied to
// (and relayed as) the chunk that really holds the voxel.
//
// Chunks the host creates to answer requests are capped per player and in all; a request past the cap
// waits until one of those chunks has timed out or been taken over by the host's own spawning.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "core/index.h"
#include "network/remote_calls.h"
#include "runtime/net/network.h"
#include "runtime/object/object.h"

class VoxelInfo;

namespace Voxaria {

class Chunk;

class VoxariaServer : public rt::Component, public rt::NetworkEvents {
 public:
  static constexpr std::string_view kTypeName = "VoxariaServer";
  static void Describe(rt::FieldTable<VoxariaServer>& f);

  // Chunks made for one player's requests and alive at once, and for all players together.
  static constexpr int kServedChunksPerPlayer = 1024;
  static constexpr int kServedChunksInAll = 4096;
  // Requests one player may have waiting for the caps; more are dropped with a warning.
  static constexpr std::size_t kWaitingRequestsPerPlayer = 65536;

  float AutosaveTime = 0.0f;  // seconds; 0.0001 or less: no autosave
  float autosaveElapsed = 0.0f;
  bool EnableDebugLog = false;
  std::map<rt::NetworkPlayer, int> playerRanges;
  std::map<rt::NetworkPlayer, Index> playerPositions;

  void OnCreate() override;
  void OnUpdate() override;
  void OnPlayerConnected(rt::NetworkPlayer player) override;
  void OnPlayerDisconnected(rt::NetworkPlayer player) override;

  // ---- the remote calls, on the host ----
  void SendVoxelData(rt::NetworkPlayer requester, int x, int y, int z);
  void ServerPlaceBlock(const calls::EditArguments& edit);
  void ServerChangeBlock(const calls::EditArguments& edit);
  void UpdatePlayerPosition(rt::NetworkPlayer player, int x, int y, int z);
  void UpdatePlayerRange(rt::NetworkPlayer player, int range);

  bool IsChunkInPlayerRange(rt::NetworkPlayer player, const Index& chunk) const;

 private:
  void BindCalls();
  void ResetPlayerTables();
  void RelayVoxelChange(const calls::EditArguments& edit, bool isChange);
  void ApplyVoxelChangeLocally(const calls::EditArguments& edit, bool isChange);
  std::optional<calls::EditArguments> CheckedEdit(const calls::EditArguments& edit) const;
  void Serve(rt::NetworkPlayer requester, const Index& chunk);
  void ServeWaitingRequests();
  int LiveServedChunks(rt::NetworkPlayer player);
  void Autosave();

  std::map<rt::NetworkPlayer, std::vector<rt::Handle<Chunk>>> servedChunks_;
  std::map<rt::NetworkPlayer, std::deque<Index>> waitingRequests_;
};

// A chunk made or found for the server's use, with its voxels filled and its timeout restarted.
Chunk* ChunkForServer(const Index& index);

}  // namespace Voxaria
