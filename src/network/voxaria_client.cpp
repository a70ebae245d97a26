#include "network/voxaria_client.h"

#include "core/chunk.h"
#include "core/chunk_manager.h"
#include "core/engine.h"
#include "core/voxel.h"
#include "core/voxel_info.h"
#include "network/voxaria_server.h"
#include "persistence/chunk_data_files.h"
#include "persistence/chunk_data_string.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

namespace Voxaria {

namespace {

rt::NetworkView* NetworkObjectView() {
  const rt::Object* network = Engine::VoxariaNetwork->get();
  return network ? network->GetComponent<rt::NetworkView>() : nullptr;
}

rt::NetworkPlayer OwnPlayer(rt::Runtime& runtime) {
  const rt::Network* net = rt::Network::Of(runtime);
  return net ? net->player() : rt::NetworkPlayer{};
}

// What the host relays is applied only where it can be: a chunk this device holds, a voxel id of the
// block table, a voxel index at most one step outside the chunk.
Chunk* ChunkForEdit(const calls::EditArguments& e) {
  const int side = Engine::ChunkSideLength;
  const bool idOk = calls::IsBlockId(e.voxelId);
  const bool indexOk = e.x >= -1 && e.x <= side && e.y >= -1 && e.y <= side && e.z >= -1 && e.z <= side;
  if (!idOk || !indexOk) {
    rt::Log::Warning("VoxariaClient: Dropped an edit from the server: voxel {},{},{} with id {} cannot be applied.",
                     e.x, e.y, e.z, e.voxelId);
    return nullptr;
  }
  return ChunkManager::GetChunkComponent(e.chunkX, e.chunkY, e.chunkZ);
}

}  // namespace

void VoxariaClient::OnCreate() {
  BindCalls();
  // On a joining device the network object arrives after the connection was made: its connection steps
  // run now.
  const rt::Network* net = rt::Network::Of(runtime());
  if (net && net->isClient()) OnConnectedToServer();
}

void VoxariaClient::BindCalls() {
  auto* view = GetComponent<rt::NetworkView>();
  if (!view) return;  // the server component has said so
  auto fromServer = [this](void (*act)(VoxariaClient&, const rt::RemoteCall&)) {
    return [this, act](const rt::RemoteCall& call) {
      if (call.sender() == rt::kServerPlayer) act(*this, call);
    };
  };
  view->Bind(std::string(calls::kReceiveVoxelData), calls::ChunkDataSchema(),
             fromServer([](VoxariaClient& c, const rt::RemoteCall& call) {
               c.ReceiveVoxelData(call.Int(0), call.Int(1), call.Int(2), call.Bytes(3));
             }));
  view->Bind(std::string(calls::kReceivePlaceBlock), calls::EditSchema(),
             fromServer([](VoxariaClient& c, const rt::RemoteCall& call) {
               c.ReceivePlaceBlock(calls::EditArguments::From(call));
             }));
  view->Bind(std::string(calls::kReceiveChangeBlock), calls::EditSchema(),
             fromServer([](VoxariaClient& c, const rt::RemoteCall& call) {
               c.ReceiveChangeBlock(calls::EditArguments::From(call));
             }));
}

void VoxariaClient::OnConnectedToServer() {
  if (std::exchange(connectionHandled_, true)) return;
  rt::Log::Info("VoxariaClient: Connected to server.");
  if (!Engine::EnableMultiplayer) rt::Log::Warning("Voxaria: Multiplayer is disabled. Unexpected behavior may occur.");
  // From now on this device neither loads chunks from nor saves them to its own files: its world is the host's.
  Engine::SaveVoxelData = false;
}

// ---- senders ----

void VoxariaClient::SendPlaceBlock(const VoxelInfo& info, std::uint16_t voxelId) {
  Send(calls::kServerPlaceBlock, info, voxelId, false);
}

void VoxariaClient::SendChangeBlock(const VoxelInfo& info, std::uint16_t voxelId) {
  Send(calls::kServerChangeBlock, info, voxelId, true);
}

void VoxariaClient::Send(std::string_view name, const VoxelInfo& info, std::uint16_t voxelId, bool isChange) {
  const Chunk* chunk = info.chunk.get();
  if (!chunk) {
    rt::Log::Warning("VoxariaClient: The block edit names a chunk that is gone; it is dropped.");
    return;
  }
  rt::Network* net = rt::Network::Of(runtime());
  const calls::EditArguments edit{OwnPlayer(runtime()), info.index.x,        info.index.y,        info.index.z,
                                  chunk->ChunkIndex.x,  chunk->ChunkIndex.y, chunk->ChunkIndex.z, int(voxelId)};
  if (net && net->isServer()) {
    auto* server = GetComponent<VoxariaServer>();
    if (!server) return;
    if (isChange)
      server->ServerChangeBlock(edit);
    else
      server->ServerPlaceBlock(edit);
    return;
  }
  if (!net || !net->isClient()) {
    rt::Log::Warning("VoxariaClient: Not connected to a server; the block edit is dropped.");
    return;
  }
  if (auto* view = GetComponent<rt::NetworkView>()) view->SendToServer(name, edit.ToArguments());
}

void VoxariaClient::UpdatePlayerPosition(const Index& chunk) { UpdatePlayerPosition(chunk.x, chunk.y, chunk.z); }

void VoxariaClient::UpdatePlayerPosition(int x, int y, int z) {
  rt::NetworkView* view = NetworkObjectView();
  if (!view) return;
  view->SendToServer(calls::kUpdatePlayerPosition, {OwnPlayer(view->runtime()), x, y, z});
}

void VoxariaClient::UpdatePlayerRange(int range) {
  rt::NetworkView* view = NetworkObjectView();
  if (!view) return;
  view->SendToServer(calls::kUpdatePlayerRange, {OwnPlayer(view->runtime()), range});
}

void VoxariaClient::RequestChunkData(const Index& chunk) {
  auto* view = GetComponent<rt::NetworkView>();
  if (!view) return;
  view->SendToServer(calls::kSendVoxelData, {OwnPlayer(runtime()), chunk.x, chunk.y, chunk.z});
}

// ---- receivers ----

void VoxariaClient::ReceiveVoxelData(int x, int y, int z, std::span<const std::uint8_t> bytes) {
  // Every answer frees its request's slot, whether or not the chunk is still here.
  Chunk::ReleaseChunkDataRequest();
  Chunk* chunk = ChunkManager::GetChunkComponent(x, y, z);
  if (!chunk) return;
  ChunkDataFiles::DecompressData(*chunk, BytesToString(bytes));
  chunk->VoxelsDone = true;
  // A chunk meshed before its data came (from what it held until then) is built again from the host's voxels.
  if (!chunk->Fresh) chunk->FlagToUpdate();
}

void VoxariaClient::ReceivePlaceBlock(const calls::EditArguments& edit) {
  Chunk* chunk = ChunkForEdit(edit);
  if (!chunk) return;
  const VoxelInfo info(Index(edit.x, edit.y, edit.z), rt::Handle<Chunk>(chunk));
  if (edit.voxelId == 0)
    Voxel::DestroyBlockMultiplayer(info, edit.sender);
  else
    Voxel::PlaceBlockMultiplayer(info, std::uint16_t(edit.voxelId), edit.sender);
}

void VoxariaClient::ReceiveChangeBlock(const calls::EditArguments& edit) {
  Chunk* chunk = ChunkForEdit(edit);
  if (!chunk) return;
  const VoxelInfo info(Index(edit.x, edit.y, edit.z), rt::Handle<Chunk>(chunk));
  Voxel::ChangeBlockMultiplayer(info, std::uint16_t(edit.voxelId), edit.sender);
}

}  // namespace Voxaria
