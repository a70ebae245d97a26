#include "core/voxel.h"

#include <charconv>
#include <string>

#include "runtime/log/log.h"

namespace Voxaria {

namespace {

// The text between the first "_" and the next one (or the end): "block_12" gives "12".
std::string_view IdPartOfName(std::string_view name) {
  const std::size_t first = name.find('_');
  if (first == std::string_view::npos) return {};
  const std::string_view rest = name.substr(first + 1);
  return rest.substr(0, rest.find('_'));
}

}  // namespace

void Voxel::Describe(rt::FieldTable<Voxel>& f) {
  // VMesh is not listed: block meshes are not loaded from templates yet, so a template cannot set one.
  f.Field("VColliderType", &Voxel::VColliderType)
      .Field("VCustomMesh", &Voxel::VCustomMesh)
      .Field("VCustomSides", &Voxel::VCustomSides)
      .Field("VName", &Voxel::VName)
      .Field("VRotation", &Voxel::VRotation)
      .Field("VSubmeshIndex", &Voxel::VSubmeshIndex)
      .Field("VTexture", &Voxel::VTexture)
      .Field("VTransparency", &Voxel::VTransparency);
}

std::uint16_t Voxel::GetID() const {
  const std::string_view part = IdPartOfName(object().name);
  std::uint16_t id = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
  if (part.empty() || ec != std::errc() || end != part.data() + part.size()) {
    // A misnamed template would otherwise hand out a garbage id; 0 is the empty block, harmless to place.
    rt::Log::Error("Voxaria: The block template name \"" + object().name +
                   "\" does not hold a voxel id from 0 to 65535 after its first \"_\"; using id 0.");
    return 0;
  }
  return id;
}

void Voxel::SetID(std::uint16_t voxelId) { object().name = "block_" + std::to_string(voxelId); }

}  // namespace Voxaria
