// Block types: the component on each block template that says how the block is drawn, textured and
// collided with. A voxel id indexes the engine's block table of such templates.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/object/object.h"

namespace rt {
class Mesh;
}

namespace Voxaria {

enum class Transparency : int { solid = 0, semiTransparent = 1, transparent = 2 };
enum class ColliderType : int { cube = 0, mesh = 1, none = 2 };
enum class MeshRotation : int { none = 0, back = 1, left = 2, right = 3 };
// The six faces of a block, numbered as the neighbour directions.
enum class FaceSide : int { up = 0, down = 1, right = 2, left = 3, forward = 4, back = 5 };

// What a voxel read returns where the chunk that would hold the voxel is not loaded; look-ups read it as 0.
inline constexpr std::uint16_t kUnloadedVoxel = 65535;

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
};

}  // namespace Voxaria
