// The remote calls of the multiplayer layer: their names as the network carries them and what each
// receiver accepts (argument kinds in order, and the largest chunk data payload).
//
//   "SendVoxelData"        client -> server  requester, chunk x, y, z
//   "ReceiveVoxelData"     server -> player  chunk x, y, z, chunk data (bytes)
//   "ServerPlaceBlock"     client -> server  sender, voxel x, y, z, chunk x, y, z, voxel id
//   "ServerChangeBlock"    client -> server  the same
//   "ReceivePlaceBlock"    server -> player  the same, the sender being the player who made the edit
//   "ReceiveChangeBlock"   server -> player  the same
//   "UpdatePlayerPosition" client -> server  player, chunk x, y, z
//   "UpdatePlayerRange"    client -> server  player, range in chunks
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/net/network.h"
#include "runtime/net/wire.h"

namespace Voxaria::calls {

inline constexpr std::string_view kSendVoxelData = "SendVoxelData";
inline constexpr std::string_view kReceiveVoxelData = "ReceiveVoxelData";
inline constexpr std::string_view kServerPlaceBlock = "ServerPlaceBlock";
inline constexpr std::string_view kServerChangeBlock = "ServerChangeBlock";
inline constexpr std::string_view kReceivePlaceBlock = "ReceivePlaceBlock";
inline constexpr std::string_view kReceiveChangeBlock = "ReceiveChangeBlock";
inline constexpr std::string_view kUpdatePlayerPosition = "UpdatePlayerPosition";
inline constexpr std::string_view kUpdatePlayerRange = "UpdatePlayerRange";

rt::wire::CallSchema RequestSchema();    // player, x, y, z (SendVoxelData, UpdatePlayerPosition)
rt::wire::CallSchema ChunkDataSchema();  // x, y, z, bytes of at most MaxChunkDataBytes()
rt::wire::CallSchema EditSchema();       // player, seven integers
rt::wire::CallSchema RangeSchema();      // player, range

// The longest chunk data string the chunk size allows in its byte form: a pair of units, four bytes, per
// voxel when no two neighbours in the flat order share an id.
std::size_t MaxChunkDataBytes();

// An id the block table has a block for (the id of an empty slot is none).
bool IsBlockId(int voxelId);

// One edit as the calls carry it.
struct EditArguments {
  rt::NetworkPlayer sender;
  int x, y, z;
  int chunkX, chunkY, chunkZ;
  int voxelId;
  std::vector<rt::wire::Argument> ToArguments() const;
  static EditArguments From(const rt::RemoteCall& call);
};

}  // namespace Voxaria::calls
