// The client half of the multiplayer layer, on the network object of every peer. It turns the player's
// block edits into requests to the server (on the host, straight into the host's server), reports the
// player's chunk and range, and applies what the server sends: chunk data and every player's edits, this
// player's own included. Nothing changes in the local world until the server's relay comes back.
//
// What arrives is checked before it is applied: only calls from the server count, and an edit or chunk
// data for a chunk this device does not hold, or with a voxel id or index that cannot be, is dropped.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/block_edit_client.h"
#include "core/index.h"
#include "core/server_link.h"
#include "network/remote_calls.h"
#include "runtime/net/network.h"

namespace Voxaria {

class VoxariaClient : public BlockEditClient, public ServerLink, public rt::NetworkEvents {
 public:
  static constexpr std::string_view kTypeName = "VoxariaClient";

  void OnCreate() override;
  void OnConnectedToServer() override;

  // ---- senders ----
  void SendPlaceBlock(const VoxelInfo& info, std::uint16_t voxelId) override;
  void SendChangeBlock(const VoxelInfo& info, std::uint16_t voxelId) override;
  // Through the network view of Engine::VoxariaNetwork, which must exist.
  static void UpdatePlayerPosition(const Index& chunk);
  static void UpdatePlayerPosition(int x, int y, int z);
  static void UpdatePlayerRange(int range);
  // What the chunk life and the chunk loader ask of it.
  void RequestChunkData(const Index& chunk) override;
  void ReportPosition(const Index& chunk) override { UpdatePlayerPosition(chunk); }
  void ReportRange(int range) override { UpdatePlayerRange(range); }

  // ---- receivers ----
  void ReceiveVoxelData(int x, int y, int z, std::span<const std::uint8_t> bytes);
  void ReceivePlaceBlock(const calls::EditArguments& edit);
  void ReceiveChangeBlock(const calls::EditArguments& edit);

 private:
  void BindCalls();
  void Send(std::string_view name, const VoxelInfo& info, std::uint16_t voxelId, bool isChange);
  bool connectionHandled_ = false;
};

}  // namespace Voxaria
