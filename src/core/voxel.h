// Block types: the component on each block template that says how the block is drawn, textured and
// collided with. A voxel id indexes the engine's block table of such templates.
//
// The block edits live here too: placing, destroying and changing one block, each with the event that
// the block type's handler hears (voxel_events.h), in a local form and in the form that applies an edit
// relayed by the multiplayer server.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/voxel_id.h"
#include "runtime/net/network_player.h"
#include "runtime/object/object.h"
#include "runtime/render/mesh_file.h"

namespace rt {
class Mesh;
}

class VoxelInfo;

namespace Voxaria {

enum class Transparency : int { solid = 0, semiTransparent = 1, transparent = 2 };
enum class ColliderType : int { cube = 0, mesh = 1, none = 2 };
enum class MeshRotation : int { none = 0, back = 1, left = 2, right = 3 };
// The six faces of a block, numbered as the neighbour directions.
enum class FaceSide : int { up = 0, down = 1, right = 2, left = 3, forward = 4, back = 5 };

class Voxel : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.Voxel";
  static void Describe(rt::FieldTable<Voxel>& f);

  ColliderType VColliderType = ColliderType::cube;
  bool VCustomMesh = false;
  bool VCustomSides = false;
  std::shared_ptr<rt::Mesh> VMesh;
  std::string VName;
  MeshRotation VRotation = MeshRotation::none;
  int VSubmeshIndex = 0;
  std::vector<glm::vec2> VTexture;
  Transparency VTransparency = Transparency::solid;

  // The id in the template's name "block_N".
  std::uint16_t GetID() const;
  void SetID(std::uint16_t voxelId);

  // ---- block edits ----
  // They use the VoxelInfo's index and chunk, never its adjacent index: to place against a face, pass the
  // face's adjacent cell as the index. Writes flag the chunk (and neighbours on a shared border) for a
  // rebuild after the frame; a write into a neighbour that is not loaded is dropped, the event still raised.
  //
  // The local forms, for the player's own edits. With multiplayer on they change nothing here and go to the
  // multiplayer client; without one the edit is dropped and logged.
  // Place and change write first, so their handler sees the new block; destroy raises its event first,
  // while the old block is still there.
  static void PlaceBlock(const VoxelInfo& voxelInfo, std::uint16_t voxelId);
  static void DestroyBlock(const VoxelInfo& voxelInfo);
  static void ChangeBlock(const VoxelInfo& voxelInfo, std::uint16_t voxelId);
  // Edits the server relayed: always applied here, whatever the multiplayer switch says. The handler hears
  // the local event first and the multiplayer one second.
  static void PlaceBlockMultiplayer(const VoxelInfo& voxelInfo, std::uint16_t voxelId, const rt::NetworkPlayer& sender);
  static void DestroyBlockMultiplayer(const VoxelInfo& voxelInfo, const rt::NetworkPlayer& sender);
  static void ChangeBlockMultiplayer(const VoxelInfo& voxelInfo, std::uint16_t voxelId,
                                     const rt::NetworkPlayer& sender);
};

}  // namespace Voxaria
