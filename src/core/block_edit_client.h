// What the block edits need of the multiplayer client: with multiplayer on, a player's edit is never made
// in the local world but sent to the server, which applies it and relays it back to every player.
//
// The multiplayer client on the network object (Engine::VoxariaNetwork) implements this; tests put a
// recording one there.
#pragma once

#include <cstdint>

#include "runtime/object/object.h"

class VoxelInfo;

namespace Voxaria {

class BlockEditClient : public rt::Component {
 public:
  // A removal travels as a placement of id 0.
  virtual void SendPlaceBlock(const VoxelInfo& voxelInfo, std::uint16_t voxelId) = 0;
  virtual void SendChangeBlock(const VoxelInfo& voxelInfo, std::uint16_t voxelId) = 0;
};

}  // namespace Voxaria
