#include "core/voxel.h"

#include <string>

#include "core/block_edit_client.h"
#include "core/engine.h"
#include "core/voxel_events.h"
#include "core/voxel_info.h"
#include "runtime/log/log.h"
#include "runtime/text/parse.h"

namespace Voxaria {

namespace {

// The text between the first "_" and the next one (or the end): "block_12" gives "12".
std::string_view IdPartOfName(std::string_view name) {
  const std::size_t first = name.find('_');
  if (first == std::string_view::npos) return {};
  const std::string_view rest = name.substr(first + 1);
  return rest.substr(0, rest.find('_'));
}

// ---- block edits: the steps they share ----

// The client that carries an edit to the server; none, and the reason logged, when there is nobody to
// carry it. The edit is then dropped rather than made locally, where it would leave this player's world
// out of step with everyone else's.
BlockEditClient* MultiplayerClient() {
  const rt::Object* network = Engine::VoxariaNetwork->get();
  if (!network) {
    rt::Log::Error(
        "Voxaria: Multiplayer is enabled, but there is no network object to send the block edit to; "
        "the edit is dropped.");
    return nullptr;
  }
  BlockEditClient* client = network->GetComponent<BlockEditClient>();
  if (!client)
    rt::Log::Error(
        "Voxaria: Multiplayer is enabled, but the network object \"{}\" has no multiplayer client; the block edit is "
        "dropped.",
        network->name);
  return client;
}

void SendToServer(const VoxelInfo& voxelInfo, std::uint16_t voxelId,
                  void (BlockEditClient::*send)(const VoxelInfo&, std::uint16_t)) {
  if (BlockEditClient* client = MultiplayerClient()) (client->*send)(voxelInfo, voxelId);
}

// Raises an event on a temporary copy of the template of `voxelId`, when the template has a handler.
template <class Raise>
void RaiseOnHandlerOf(std::uint16_t voxelId, Raise raise) {
  const TemporaryHandlerCopy copy(voxelId);
  if (VoxelEvents* handler = copy.handler()) raise(*handler);
}

}  // namespace

void Voxel::Describe(rt::FieldTable<Voxel>& f) {
  f.Field("VColliderType", &Voxel::VColliderType)
      .Field("VCustomMesh", &Voxel::VCustomMesh)
      .Field("VCustomSides", &Voxel::VCustomSides)
      .Field("VMesh", &Voxel::VMesh)
      .Field("VName", &Voxel::VName)
      .Field("VRotation", &Voxel::VRotation)
      .Field("VSubmeshIndex", &Voxel::VSubmeshIndex)
      .Field("VTexture", &Voxel::VTexture)
      .Field("VTransparency", &Voxel::VTransparency);
}

std::uint16_t Voxel::GetID() const {
  const std::string_view part = IdPartOfName(object().name);
  const std::optional<std::uint16_t> id = rt::text::ParseWhole<std::uint16_t>(part);
  if (!id) {
    // A misnamed template would otherwise hand out a garbage id; 0 is the empty block, harmless to place.
    rt::Log::Error(
        "Voxaria: The block template name \"{}\" does not hold a voxel id from 0 to 65535 after its first \"_\"; using "
        "id 0.",
        object().name);
    return 0;
  }
  return *id;
}

void Voxel::SetID(std::uint16_t voxelId) { object().name = "block_" + std::to_string(voxelId); }

// ---- local block edits ----

void Voxel::PlaceBlock(const VoxelInfo& voxelInfo, std::uint16_t voxelId) {
  if (Engine::EnableMultiplayer) return SendToServer(voxelInfo, voxelId, &BlockEditClient::SendPlaceBlock);
  voxelInfo.SetVoxel(voxelId, true);
  RaiseOnHandlerOf(voxelId, [&](VoxelEvents& handler) { handler.OnBlockPlace(voxelInfo); });
}

void Voxel::DestroyBlock(const VoxelInfo& voxelInfo) {
  if (Engine::EnableMultiplayer) return SendToServer(voxelInfo, 0, &BlockEditClient::SendPlaceBlock);
  const TemporaryHandlerCopy copy(voxelInfo.GetVoxel());
  if (VoxelEvents* handler = copy.handler()) handler->OnBlockDestroy(voxelInfo);
  voxelInfo.SetVoxel(0, true);
}

void Voxel::ChangeBlock(const VoxelInfo& voxelInfo, std::uint16_t voxelId) {
  if (Engine::EnableMultiplayer) return SendToServer(voxelInfo, voxelId, &BlockEditClient::SendChangeBlock);
  voxelInfo.SetVoxel(voxelId, true);
  RaiseOnHandlerOf(voxelId, [&](VoxelEvents& handler) { handler.OnBlockChange(voxelInfo); });
}

// ---- relayed block edits ----

void Voxel::PlaceBlockMultiplayer(const VoxelInfo& voxelInfo, std::uint16_t voxelId, const rt::NetworkPlayer& sender) {
  voxelInfo.SetVoxel(voxelId, true);
  RaiseOnHandlerOf(voxelId, [&](VoxelEvents& handler) {
    handler.OnBlockPlace(voxelInfo);
    handler.OnBlockPlaceMultiplayer(voxelInfo, sender);
  });
}

void Voxel::DestroyBlockMultiplayer(const VoxelInfo& voxelInfo, const rt::NetworkPlayer& sender) {
  const TemporaryHandlerCopy copy(voxelInfo.GetVoxel());
  if (VoxelEvents* handler = copy.handler()) {
    handler->OnBlockDestroy(voxelInfo);
    handler->OnBlockDestroyMultiplayer(voxelInfo, sender);
  }
  voxelInfo.SetVoxel(0, true);
}

void Voxel::ChangeBlockMultiplayer(const VoxelInfo& voxelInfo, std::uint16_t voxelId, const rt::NetworkPlayer& sender) {
  voxelInfo.SetVoxel(voxelId, true);
  RaiseOnHandlerOf(voxelId, [&](VoxelEvents& handler) {
    handler.OnBlockChange(voxelInfo);
    handler.OnBlockChangeMultiplayer(voxelInfo, sender);
  });
}

}  // namespace Voxaria
